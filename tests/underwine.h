#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// Whether the Windows build runs under Wine rather than Windows. A few of Wine's system calls
// answer differently from Windows'; tests leave out only the checks that meet them there, and
// say why beside the check.
inline bool underWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// Known differences:
// - Collation. Wine 8's LCMapStringW makes broken sort keys for some texts ("2Z" after "W", and
//   not always the same), and its CompareStringW orders Chinese by code point. Windows' own
//   sorts numbers first and Chinese by pinyin in a Chinese locale, as Linux does.
// - Long names. Windows refuses a file name of more than 255 characters; Wine passes it to the
//   Linux file system and answers "file not found" or nothing at all, not "name too long".
// - GB18030. Wine 8 has no code page 54936, which Windows has read since XP; the four-byte
//   characters of the basic plane are read through it.
inline const char* const WineNoGb18030 = "Wine has no GB18030 code page (54936) as Windows has";
inline const char* const WineLongNames = "Wine does not refuse a file name over 255 characters as Windows does";
