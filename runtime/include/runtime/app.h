// App: the program's own facts, from its file and its version resource (the resource script's
// "version" and "version-string" lines, compiled in by quorvel_add_resources).
//
//   runtime::App().Path()       -> "/opt/quorvel"      (the program's folder, no trailing "/")
//   runtime::App().EXEName()    -> "quortesh"          (file name without extension)
//   runtime::App().Major()      -> 2                   (file version 2.1.0.521: Major.Minor.0.Revision)
//   runtime::App().CompanyName()
//   runtime::App().SetTitle("Quorvel TESH");
//
// The version facts are read once, on first use; a program without a version resource reads 0
// and empty texts.
#pragma once

#include <wintypes.h>

#include <mutex>
#include <string>

namespace runtime {

class Application {
 public:
  // The title starts as the program's EXEName and may be set.
  std::string Title() const;
  void SetTitle(std::string title);

  // The folder of the running program file; only the root folder keeps its "/".
  std::string Path() const;
  std::string EXEName() const;

  LONG Major() const;
  LONG Minor() const;
  LONG Revision() const;
  std::string CompanyName() const;
  std::string ProductName() const;
  std::string FileDescription() const;
  std::string LegalCopyright() const;
  std::string LegalTrademarks() const;
  std::string Comments() const;

  // The program's module handle (LoadStringA and the other resource functions take it).
  HINSTANCE hInstance() const;

 private:
  friend void rtest_forget_title();

  struct Facts {
    std::string path;
    std::string exe_name;
    LONG major = 0, minor = 0, revision = 0;
    std::string company, product, description, copyright, trademarks, comments;
  };
  const Facts& facts() const;

  mutable std::once_flag loaded_;
  mutable Facts facts_;
  mutable std::mutex title_lock_;
  mutable bool title_set_ = false;
  std::string title_;
};

// The one App object of the process.
Application& App();

}  // namespace runtime
