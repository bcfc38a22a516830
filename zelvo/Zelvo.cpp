// Unit Zelvo: the drop-down selection control.
namespace zelvo {}
