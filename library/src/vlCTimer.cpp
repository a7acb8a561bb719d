/*
 * Implements the window-less timer object: Item keeps one value or object, Interval starts,
 * restarts or stops the system timer through the timer module's StartTimer and StopTimer, and
 * PulseTimer raises ThatTime to the connected sinks. Interval writes and the destructor both go
 * through WriteInterval, so m_lInterval is 0 or the last positive interval written.
 */
#include "vlCTimer.h"

#include "vlErrors.h"
#include "vlTimer.h"

#include "runtime/com/boundary.h"
#include "runtime/com/com_ptr.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

namespace vlcore {
namespace {

// An assignment without Set stores the object's default value, as the runtime's Let does.
runtime::com::Variant LetValue(const VARIANT& value) {
  runtime::com::Variant result;
  if (FAILED(VariantCopyInd(result.put(), &value))) runtime::raise(runtime::kErrObjectRequired);
  if (result.vt != VT_DISPATCH && result.vt != VT_UNKNOWN) return result;
  // Only objects get here: Nothing raises the not-set error, and a VT_UNKNOWN object raises
  // no-such-member because only IDispatch can be asked for a default value.
  if (result.vt == VT_DISPATCH ? !result.pdispVal : !result.punkVal) runtime::raise(runtime::kErrObjectVariableNotSet);
  if (result.vt == VT_UNKNOWN) runtime::raise(runtime::kErrNoSuchMember);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  runtime::com::Variant defaultValue;
  EXCEPINFO info{};
  // The default member is read as a property get with no arguments; a DISP_E_EXCEPTION failure
  // rethrows the object's own error details, and any other failure becomes no-such-member.
  HRESULT hr = result.pdispVal->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                       defaultValue.put(), &info, nullptr);
  if (hr == DISP_E_EXCEPTION) throw runtime::com::error_from_excepinfo(info);
  if (FAILED(hr)) runtime::raise(runtime::kErrNoSuchMember);
  return defaultValue;
}

}  // namespace

vlCTimer::vlCTimer() { add_connection_point(m_cEvents); }

// A timer released while it runs is impossible (its slot holds it); one released while
// stopped does nothing more here.
vlCTimer::~vlCTimer() { WriteInterval(0); }

HRESULT vlCTimer::get_Item(VARIANT* value) {
  if (!value) return E_POINTER;
  // VariantCopy clears its destination first, so the caller's uninitialised VARIANT is emptied
  // before the copy.
  VariantInit(value);
  return VariantCopy(value, &m_vItem);
}

HRESULT vlCTimer::put_Item(VARIANT value) {
  return runtime::com::boundary([&] { m_vItem = LetValue(value); });
}

HRESULT vlCTimer::putref_Item(VARIANT value) {
  return runtime::com::boundary([&] {
    runtime::com::Variant object;
    // Unlike Let, Set keeps the object itself and accepts Nothing: a VT_DISPATCH holding null
    // passes this test and is stored.
    if (FAILED(VariantCopyInd(object.put(), &value)) || (object.vt != VT_DISPATCH && object.vt != VT_UNKNOWN))
      runtime::raise(runtime::kErrObjectRequired);
    m_vItem = std::move(object);
  });
}

HRESULT vlCTimer::get_Interval(LONG* milliseconds) {
  if (!milliseconds) return E_POINTER;
  *milliseconds = m_lInterval;
  return S_OK;
}

HRESULT vlCTimer::put_Interval(LONG milliseconds) {
  return runtime::com::boundary([&] { WriteInterval(milliseconds); });
}

HRESULT vlCTimer::PulseTimer() {
  return runtime::com::boundary([&] {
    // The event's handler may stop the timer and so drop the table's reference.
    runtime::com::ComPtr<vlCTimer> keepAlive(this);
    m_cEvents.fire(__vlCTimer::dispidThatTime);
  });
}

void vlCTimer::WriteInterval(LONG milliseconds) {
  if (milliseconds > 0) {
    if (milliseconds == m_lInterval) return;  // a running timer is not restarted
    // A new positive interval stops the old system timer first; for example 250 then 500 stops and
    // starts again, while 250 then 250 returns early.
    if (m_lInterval != 0) StopTimer(*this);
    m_lInterval = milliseconds;
    if (!StartTimer(*this)) RaiseWindowProcError(kErrCantCreateTimer);
  } else if (m_lInterval > 0) {
    m_lInterval = 0;
    StopTimer(*this);
  }
}

const runtime::com::DispatchTable<vlCTimer>& vlCTimer::dispatch_table() {
  using namespace runtime::com;
  static const DispatchTable<vlCTimer> table{
      property_get<&vlCTimer::get_Item>("Item", dispidItem),
      property_put<&vlCTimer::put_Item>("Item", dispidItem),
      property_putref<&vlCTimer::putref_Item>("Item", dispidItem),
      property_get<&vlCTimer::get_Interval>("Interval", dispidInterval),
      property_put<&vlCTimer::put_Interval>("Interval", dispidInterval),
      method<&vlCTimer::PulseTimer>("PulseTimer", dispidPulseTimer),
  };
  return table;
}

}  // namespace vlcore
