// What the META engine needs from one document window (frmDocument): its caption, its file
// labels, its three text fields, its five check boxes and the captions of its labels.
//
// The window keeps its own behaviour: setting a field's text runs its Change handler, and
// setting a box to a different value runs its Click handler (the robots boxes' exclusion
// included); setting the value a box already has runs nothing.
#pragma once

#include <string>
#include <string_view>

enum class DocumentField { txtDescription, txtKeywords, txtAuthor };

enum class DocumentBox { chkCharset, chkNoIndex, chkNoFollow, chkNoImageIndex, chkNoImageClick };

// The controls whose captions a new window gets from the string table.
enum class DocumentCaption { lblCharset, chkCharset, lblDescription, lblKeywords, lblAuthor, lblRobots };

class IDocumentWindow {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view sText) = 0;

  // lblFile: the page's full path, or kStrNoFile ("NONE") while the page has no file.
  virtual std::string FileLabel() const = 0;
  virtual void SetFileLabel(std::string_view sText) = 0;
  // lblFile2: the display path for the status bar.
  virtual void SetDisplayLabel(std::string_view sText) = 0;

  virtual std::string FieldText(DocumentField field) const = 0;
  virtual void SetFieldText(DocumentField field, std::string_view sText) = 0;

  // 0 unchecked, 1 checked.
  virtual int BoxValue(DocumentBox box) const = 0;
  virtual void SetBoxValue(DocumentBox box, int iValue) = 0;

  virtual void SetControlCaption(DocumentCaption control, std::string_view sText) = 0;

  // Shows the window, modeless.
  virtual void Show() = 0;

 protected:
  ~IDocumentWindow() = default;
};
