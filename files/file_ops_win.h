// The text conversions of the Windows file calls (files/file_ops_win.cxx),
// apart so that a test can check them on forms the machine cannot make.
#ifndef ZW_FILES_FILE_OPS_WIN_H
#define ZW_FILES_FILE_OPS_WIN_H

#include <stddef.h>
#include <wchar.h>

// An absolute Windows or NT path ("\\?\C:\x", "\??\UNC\server\share\x",
// "C:\x", "\\server\share\x") as the layer's text: "/" separators, no final
// one but on a drive's root ("C:/x", "//server/share/x", "C:/"); a volume or
// device path keeps its "//?/" form and so never matches a root. The text is
// UTF-8. False (errno set) for a relative path, or one with a lone surrogate,
// which UTF-8 cannot spell.
bool windows_path_text(const wchar_t *path, size_t length, char *out, size_t size);

// A link's target from the bytes FSCTL_GET_REPARSE_POINT gives: a symbolic
// link's or junction's target as windows_path_text spells it, or a relative
// one with "/" separators. volume ("C:", "//server/share") is the volume of
// the link's folder, for a target from the volume's root ("\x"); without it
// such a target fails with EXDEV. Other reparse points fail with EINVAL.
// The target's length, or -1.
long reparse_target_text(const void *data, size_t size, const char *volume, char *out, size_t out_size);

// The folder's path told from its NT object name and the drives' device
// names, checked by opening it again: the way Windows XP can tell, where
// GetFinalPathNameByHandleW is missing. folder is a HANDLE.
bool real_path_from_object_name(void *folder, char *out, size_t size);

#endif
