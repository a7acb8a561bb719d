/*
 * Tests reaching forms and controls by name at run time. frmDocument publishes a string property,
 * an object-valued member and a method, and the tests reach them through Late, late_invoke and
 * IDispatch::Invoke. Names match in any case, by-reference arguments carry the member's writes
 * back, and failures come back as runtime error numbers through raised_error. The control-array
 * test checks Load and Unload of elements, and that each element passes its index to the array's
 * handler.
 */
#include "runtime/forms/control_array.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/label.h"
#include "runtime/forms/picture_box.h"

#include "raised_error.h"

#include "runtime/com/bstr.h"

#include <gtest/gtest.h>

namespace {

using namespace runtime::forms;
using runtime::com::ComPtr;
using runtime::com::Variant;
using testsupport::raised_error;

// A form whose labels sit inside picContents: one plain label and a two-element control array,
// next to a string member published by name.
class frmDocument : public Form {
 public:
  frmDocument() : Form("frmDocument") {
    lblFile.SetCaption("NONE");
    lblPart.add(0).SetCaption("zero");
    lblPart.add(1).SetCaption("one");
    // Pairs a name with a getter and, for a writable member, a setter; the setter turns whatever
    // Variant arrives into a string.
    publish(
        "m_sTitle", [this] { return Variant(m_sTitle); },
        [this](const VARIANT& v) { m_sTitle = static_cast<const Variant&>(v).to_string(); });
    // Published with a getter only; it returns the picture box's IDispatch so Late can go on to
    // its members.
    publish("m_cInner", [this] { return Variant(picContents.dispatch()); });
    // A public Sub that changes its arguments, as a ByRef parameter may.
    publish_member({"Bump",
                    [](runtime::com::Args& a) {
                      // These writes reach the caller's variables only when the argument was
                      // passed with VT_BYREF.
                      static_cast<Variant&>(a[0]) = Variant(a.i4(0) + 1);
                      static_cast<Variant&>(a[1]) = Variant(a.str(1) + "!");
                      return Variant();
                    },
                    nullptr});
  }
  // Declared before the labels that name it as their container, so it is built first.
  PictureBox picContents{*this, "picContents"};
  Label lblFile{picContents, "lblFile"};
  ControlArray<Label> lblPart{picContents, "lblPart"};
  std::string m_sTitle = "Unsaved HTML Document";
};

TEST(LateBinding, MembersAndControlsAreReachedByName) {
  ComPtr<frmDocument> form = New<frmDocument>();
  Late doc(form->dispatch());
  EXPECT_EQ(doc.get("lblFile").get("Caption").to_string(), "NONE");
  EXPECT_EQ(doc.get("LBLFILE").get("caption").to_string(), "NONE") << "names are found in any case";
  // A put at the end of the chain changes the real control.
  doc.get("lblFile").put("Caption", Variant("/srv/www/index.htm"));
  EXPECT_EQ(form->lblFile.Caption(), "/srv/www/index.htm");
  EXPECT_EQ(doc.get("m_sTitle").to_string(), "Unsaved HTML Document");
  doc.put("m_sTitle", Variant("Home"));
  EXPECT_EQ(form->m_sTitle, "Home");
  // m_cInner yields an object, so the chain goes on to the picture box.
  EXPECT_EQ(doc.get("m_cInner").get("Name").to_string(), "picContents");
  // The argument indexes the control array, here element 1.
  EXPECT_EQ(doc.get("lblPart", {Variant(LONG(1))}).get("Caption").to_string(), "one");
}

TEST(LateBinding, ArgumentsPassedByReferenceGetWhatTheMemberLeftInThem) {
  ComPtr<frmDocument> form = New<frmDocument>();
  LONG count = 41;
  runtime::com::Bstr text("hi");
  // detach hands the raw string to the test, which frees it below.
  BSTR raw = text.detach();
  Variant by_ref_count, by_ref_text;
  // The VT_BYREF variants point at count and raw, so Bump writes into those variables.
  by_ref_count.vt = VT_I4 | VT_BYREF;
  by_ref_count.plVal = &count;
  by_ref_text.vt = VT_BSTR | VT_BYREF;
  by_ref_text.pbstrVal = &raw;
  late_invoke(form->dispatch(), "Bump", DISPATCH_METHOD, {by_ref_count, by_ref_text});
  // 41 + 1 and "hi" + "!" show that both writes reached the caller.
  EXPECT_EQ(count, 42);
  EXPECT_EQ(runtime::com::bstr_view(raw), "hi!");
  SysFreeString(raw);
  // Values passed by value stay the caller's own.
  Variant plain(LONG(7));
  // Plain Variants go by value, so Bump's write stays in the copy.
  late_invoke(form->dispatch(), "Bump", DISPATCH_METHOD, {plain, Variant("x")});
  EXPECT_EQ(plain.to_long(), 7);
}

TEST(LateBinding, TypeNameAndDefaultMembers) {
  ComPtr<frmDocument> form = New<frmDocument>();
  // TypeName gives the name the class was built with, and "Nothing" for a null interface.
  EXPECT_EQ(TypeName(form->dispatch()), "frmDocument");
  EXPECT_EQ(TypeName(form->lblFile.dispatch()), "Label");
  EXPECT_EQ(TypeName(form->picContents.dispatch()), "PictureBox");
  EXPECT_EQ(TypeName(nullptr), "Nothing");
  // DISPID_VALUE is the class's default member: a Label's Caption.
  Variant value;
  // No arguments at all, as a plain property read needs.
  DISPPARAMS none{};
  ASSERT_EQ(form->lblFile.dispatch()->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, value.put(),
                                             nullptr, nullptr),
            S_OK);
  EXPECT_EQ(value.to_string(), "NONE");
}

TEST(LateBinding, UnknownNamesAndNothingRaiseTheRuntimesErrors) {
  ComPtr<frmDocument> form = New<frmDocument>();
  Late doc(form->dispatch());
  // An unknown member gives 438, a call through an empty Late gives 91, and an array element that
  // was never added gives 340.
  EXPECT_EQ(raised_error([&] { doc.get("txtNoSuchField"); }), 438);
  EXPECT_EQ(raised_error([&] { Late().get("Caption"); }), 91);
  EXPECT_EQ(raised_error([&] { doc.get("lblPart", {Variant(LONG(7))}); }), 340);
  EXPECT_EQ(raised_error([&] { doc.get("lblFile").put("Alignment", Variant(LONG(9))); }), 380)
      << "the member's own error reaches the caller";
}

// A form and a control answer the window methods by name; Move keeps the top, width and height
// it is not given.
TEST(LateBinding, FormsAndControlsMoveByNameKeepingWhatIsLeftOut) {
  ComPtr<frmDocument> form = New<frmDocument>();
  form->Move(1500, 1200, 6000, 4500);
  form->picContents.Move(150, 300, 3000, 1500);
  form->Show();
  struct Case {
    const char* what;
    IDispatch* object;
  };
  // The same checks run on the form and on a picture box, each through its own IDispatch.
  const Case cases[] = {{"form", form->dispatch()}, {"control", form->picContents.dispatch()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Late object(c.object);
    const double top = object.value("Top").to_double();
    const double width = object.value("Width").to_double();
    const double height = object.value("Height").to_double();
    // Move with Left only: the top, width and height read above must stay.
    object.call("Move", {Variant(450.0)});
    EXPECT_EQ(object.value("Left").to_double(), 450.0);
    EXPECT_EQ(object.value("Top").to_double(), top);
    EXPECT_EQ(object.value("Width").to_double(), width);
    EXPECT_EQ(object.value("Height").to_double(), height);
    // Three arguments leave only Height unchanged.
    object.call("Move", {Variant(600.0), Variant(750.0), Variant(2400.0)});
    EXPECT_EQ(object.value("Left").to_double(), 600.0);
    EXPECT_EQ(object.value("Top").to_double(), 750.0);
    EXPECT_EQ(object.value("Width").to_double(), 2400.0);
    EXPECT_EQ(object.value("Height").to_double(), height);
    // ZOrder, Refresh and SetFocus must exist and succeed by name; raised_error gives 0 when
    // nothing is raised.
    EXPECT_EQ(raised_error([&] { object.call("ZOrder", {Variant(LONG(1))}); }), 0);
    EXPECT_EQ(raised_error([&] { object.call("Refresh"); }), 0);
    EXPECT_EQ(raised_error([&] { object.call("SetFocus"); }), 0);
  }
  form->Unload();
}

TEST(LateBinding, ALateBoundReferenceKeepsTheFormAlive) {
  Late held;
  {
    ComPtr<frmDocument> form = New<frmDocument>();
    // The ComPtr is released at the end of this block, so held keeps only the label's interface.
    held = Late(form->lblFile.dispatch());
  }
  EXPECT_EQ(held.get("Caption").to_string(), "NONE") << "a control shares its form's reference count";
}

TEST(ControlArrays, LoadAddsElementsThatGetTheArraysHandlers) {
  ComPtr<frmDocument> form = New<frmDocument>();
  std::vector<int> clicked;
  // One handler serves every element, present or loaded later, and gets the element's index.
  form->lblPart.handle(&Label::Click, [&](int Index) { clicked.push_back(Index); });
  form->Load();
  // Loading 4 leaves 2 and 3 empty, so UBound is 4 while Count is 3.
  Label& added = form->lblPart.Load(4);
  EXPECT_EQ(added.Index(), 4);
  EXPECT_FALSE(added.Visible()) << "a loaded element starts hidden";
  EXPECT_EQ(form->lblPart.UBound(), 4);
  EXPECT_EQ(form->lblPart.Count(), 3);
  added.Click.raise();
  form->lblPart(0).Click.raise();
  EXPECT_EQ(clicked, (std::vector<int>{4, 0}));
  // Loading an index that is already present raises 360. Unloading element 0, which was added in
  // the constructor rather than by Load, raises 362.
  EXPECT_EQ(raised_error([&] { form->lblPart.Load(4); }), 360);
  EXPECT_EQ(raised_error([&] { form->lblPart.Unload(0); }), 362);
  form->lblPart.Unload(4);
  EXPECT_FALSE(form->lblPart.exists(4));
  form->Unload();
}

}  // namespace
