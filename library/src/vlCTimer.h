// A window-less timer: a system thread timer without a window, found by the timer module's
// callback through the per-thread timer table, raising ThatTime on every tick.
#pragma once

#include "vlcore/vlCTimer.h"
#include "vlcore/vlcore_ids.h"

#include "runtime/com/connection_point.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"

namespace vlcore {

class vlCTimer final : public runtime::com::Object<vlCTimer, _vlCTimer, runtime::com::ConnectionPointContainer> {
 public:
  static constexpr CLSID clsid = CLSID_vlCTimer;

  vlCTimer();
  ~vlCTimer() override;

  HRESULT STDMETHODCALLTYPE get_Item(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE put_Item(VARIANT value) override;
  HRESULT STDMETHODCALLTYPE putref_Item(VARIANT value) override;
  HRESULT STDMETHODCALLTYPE get_Interval(LONG* milliseconds) override;
  HRESULT STDMETHODCALLTYPE put_Interval(LONG milliseconds) override;
  HRESULT STDMETHODCALLTYPE PulseTimer() override;

  static const runtime::com::DispatchTable<vlCTimer>& dispatch_table();

  // The fields the timer module reads and writes.
  LONG IntervalValue() const { return m_lInterval; }
  void SetIntervalValue(LONG milliseconds) { m_lInterval = milliseconds; }
  UINT_PTR TimerId() const { return m_lTimerID; }
  void SetTimerId(UINT_PTR id) { m_lTimerID = id; }

 private:
  void WriteInterval(LONG milliseconds);

  runtime::com::Variant m_vItem;
  LONG m_lInterval = 0;
  // The system timer's identifier; it keeps its old value after a stop.
  UINT_PTR m_lTimerID = 0;
  runtime::com::ConnectionPoint m_cEvents{*identity(), *this, IID___vlCTimer};
};

}  // namespace vlcore
