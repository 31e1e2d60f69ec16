/* makelnk: writes a shortcut through the system's own shell-link object
 * (IShellLinkA + IPersistFile::Save), so the bytes are what the shell itself
 * stores. Run under Wine by make.sh.
 *
 *   makelnk OUT.lnk TARGET [-a ARGUMENTS] [-w START-IN] [-d COMMENT]
 *           [-i ICON-PATH ICON-INDEX] [-s SHOW-COMMAND] [-k HOTKEY]
 *
 * TARGET "-" leaves the target unset. Exit status 0 on success, else the
 * failing call's HRESULT is printed. */
#define COBJMACROS
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int check(HRESULT hr, const char *what) {
  if (FAILED(hr)) {
    fprintf(stderr, "makelnk: %s failed: 0x%08lx\n", what, (unsigned long)hr);
    return 1;
  }
  return 0;
}

int main(int argc, char **argv) {
  IShellLinkA *link = NULL;
  IPersistFile *file = NULL;
  WCHAR out[MAX_PATH];
  int i, status = 1;
  if (argc < 3) {
    fprintf(
        stderr,
        "usage: makelnk OUT.lnk TARGET [-a ARGS] [-w DIR] [-d TEXT] [-i PATH N] [-s N] [-k N]\n");
    return 2;
  }
  if (check(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED), "CoInitializeEx")) return 1;
  if (check(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkA,
                             (void **)&link),
            "CoCreateInstance"))
    goto done;
  if (check(IShellLinkA_QueryInterface(link, &IID_IPersistFile, (void **)&file), "QueryInterface"))
    goto done;
  if (strcmp(argv[2], "-") != 0 && check(IShellLinkA_SetPath(link, argv[2]), "SetPath")) goto done;
  for (i = 3; i < argc; ++i) {
    const char *opt = argv[i];
    if (i + 1 >= argc) goto usage;
    if (strcmp(opt, "-a") == 0) {
      if (check(IShellLinkA_SetArguments(link, argv[++i]), "SetArguments")) goto done;
    } else if (strcmp(opt, "-w") == 0) {
      if (check(IShellLinkA_SetWorkingDirectory(link, argv[++i]), "SetWorkingDirectory")) goto done;
    } else if (strcmp(opt, "-d") == 0) {
      if (check(IShellLinkA_SetDescription(link, argv[++i]), "SetDescription")) goto done;
    } else if (strcmp(opt, "-i") == 0 && i + 2 < argc) {
      if (check(IShellLinkA_SetIconLocation(link, argv[i + 1], atoi(argv[i + 2])),
                "SetIconLocation"))
        goto done;
      i += 2;
    } else if (strcmp(opt, "-s") == 0) {
      if (check(IShellLinkA_SetShowCmd(link, atoi(argv[++i])), "SetShowCmd")) goto done;
    } else if (strcmp(opt, "-k") == 0) {
      if (check(IShellLinkA_SetHotkey(link, (WORD)strtoul(argv[++i], NULL, 0)), "SetHotkey"))
        goto done;
    } else {
      goto usage;
    }
  }
  if (!MultiByteToWideChar(CP_ACP, 0, argv[1], -1, out, MAX_PATH)) goto done;
  if (check(IPersistFile_Save(file, out, TRUE), "IPersistFile::Save")) goto done;
  status = 0;
  goto done;
usage:
  fprintf(stderr, "makelnk: bad option %s\n", argv[i]);
  status = 2;
done:
  if (file) IPersistFile_Release(file);
  if (link) IShellLinkA_Release(link);
  CoUninitialize();
  return status;
}
