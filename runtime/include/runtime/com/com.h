// The runtime's COM helpers in one include. See each header for its use:
//   com_ptr.h        ComPtr<T>
//   bstr.h           Bstr
//   variant.h        Variant
//   boundary.h       boundary() inside COM methods, check() around COM calls
//   object.h         Object<Derived, Interfaces...>, make<T>()
//   dispatch.h       DispatchTable, method/property_get/property_put adapters, Args
//   class_factory.h  ClassFactory<T>, get_class_object<Classes...>()
//   module.h         can_unload_now(), lock_module(), this_module_path()
//   server.h         register_server(), unregister_server()
//   connection_point.h  ConnectionPointContainer, ConnectionPoint
#pragma once

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/class_factory.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/connection_point.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/module.h"
#include "runtime/com/object.h"
#include "runtime/com/server.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
