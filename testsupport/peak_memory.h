// How much the process's resident memory grew at its peak over a stretch of a test, from the
// kernel's own peak (VmHWM), which the scope first puts back to what is resident now.
//
//   testsupport::PeakMemory peak;
//   ... the work ...
//   if (peak.measured()) {
//     EXPECT_LT(peak.grown_kb(), 64 * 1024);
//   }
#pragma once

namespace testsupport {

class PeakMemory {
 public:
  PeakMemory();

  // False where the system does not let the process put its peak back.
  bool measured() const { return measured_; }
  // The peak since the scope began less what was resident then, in kilobytes.
  long grown_kb() const;

 private:
  bool measured_ = false;
  long resident_kb_ = 0;
};

}  // namespace testsupport
