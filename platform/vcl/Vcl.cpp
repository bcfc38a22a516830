// The component layer: namespace vcl.
namespace vcl {}
