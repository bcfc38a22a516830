/*
 * Looks up resources linked into the program by name, as raw bytes, as a bitmap and as a component
 * description. A miss shows as a null pointer from FindResource but as an exception from the
 * loading calls. The last test reads a description into TResWidget, which borrows a registered
 * class name for the time of the read.
 */
#include "platform/vcl/Resources.h"

#include <gtest/gtest.h>

#include "platform/vcl/graphics/BmpImage.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TypInfo.h"

namespace vcl {
namespace {

TEST(VclResources, FoundByNameIgnoringCase) {
  // tests/data/VclTestResource.txt
  const std::string_view* r = FindResource("VCLTESTRESOURCE");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(*r, "Hello, resource\n");
  EXPECT_EQ(LoadResource("VclTestResource"), "Hello, resource\n");
}

TEST(VclResources, MissingRaisesResNotFound) {
  EXPECT_EQ(FindResource("NO_SUCH_RESOURCE"), nullptr);
  // Caught by hand because the message is checked too; FAIL covers the case where nothing is
  // thrown.
  try {
    LoadResource("NO_SUCH_RESOURCE");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NO_SUCH_RESOURCE not found");
  }
  EXPECT_THROW(ReadComponentRes("NO_SUCH_FORM", nullptr), EResNotFound);
}

TEST(VclResources, ProgramResourcesAreLinkedFromTheLibrary) {
  // The glyphs of resources/ reach every program through the component library.
  const std::string_view* glyph = FindResource("ZLV_BMP_EDIT");
  ASSERT_NE(glyph, nullptr);
  EXPECT_GT(DecodeBmp(*glyph).Width, 0);
}

class TResWidget : public TComponent {
  VCL_CLASS(TResWidget)
 public:
  using TComponent::TComponent;
  std::string caption;
  int number = 0;
};

const TClassInfo* TResWidget::StaticClassInfo() {
  // Registered under the test form's class name.
  static const TClassInfo info = TClassBuilder<TResWidget, TComponent>("TTestWidget")
                                     .String("Caption", &TResWidget::caption, &TResWidget::caption)
                                     .Integer("Number", &TResWidget::number, &TResWidget::number)
                                     .Build();
  return &info;
}

TEST(VclResources, FormDescriptionFromAResource) {
  // The class registry is shared by the whole program, and VclStreamingTest.cpp registers its own
  // class under this name, so an earlier entry is kept and put back after the read.
  const TClassInfo* previous = GetClass("TTestWidget");
  RegisterClass<TResWidget>();
  TResWidget form(nullptr);
  ReadComponentRes("VclTestForm", &form);
  if (previous) RegisterClass(previous);
  EXPECT_EQ(form.caption, "from a resource");
  ASSERT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.Components(0)->GetName(), "ResChild");
}

}  // namespace
}  // namespace vcl
