// Identifiers of the vlcore type library and of its classes. Each interface's identifier is
// declared with the interface, in the class's own header.
#pragma once

#include "objbase.h"

inline constexpr GUID LIBID_vlcore = MakeGuid("{67E3064F-6FAE-11D3-9F15-0080AD2E8A32}");
inline constexpr WORD vlcoreTypeLibMajor = 17;
inline constexpr WORD vlcoreTypeLibMinor = 0;
inline constexpr LCID vlcoreTypeLibLocale = 0x409;

inline constexpr CLSID CLSID_vlMRUFileList = MakeGuid("{67E30655-6FAE-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlUtilGeneral = MakeGuid("{67E30657-6FAE-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlRegistry = MakeGuid("{67E30651-6FAE-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlScrollBars = MakeGuid("{C3479B2C-702F-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlCTimer = MakeGuid("{C3479B32-702F-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlGSubclass = MakeGuid("{C3479B92-702F-11D3-9F15-0080AD2E8A32}");
// Not creatable: the class only defines the interface that subclass clients implement.
inline constexpr CLSID CLSID_vlISubclass = MakeGuid("{C3479B00-702F-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlPopupMenu = MakeGuid("{C94F2841-703D-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlCommonDialog = MakeGuid("{8A63F392-7040-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlInifile = MakeGuid("{2CDC6BFE-759B-11D3-9F15-0080AD2E8A32}");
inline constexpr CLSID CLSID_vlWRAXImageList = MakeGuid("{2CDC6C00-759B-11D3-9F15-0080AD2E8A32}");
