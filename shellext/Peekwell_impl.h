// The info-tip object the file browser creates for a file (TPeekwell) and
// its class identifier.
#pragma once

#include <atomic>
#include <string>

#include "platform/Com.h"
#include "platform/File.h"

namespace peekwell {

// The class identifier of TPeekwell: {DFE8E747-F90A-4F74-A8B2-ABFAED3B3629}.
inline constexpr CLSID PeekwellClassId = {
    0xDFE8E747, 0xF90A, 0x4F74, {0xA8, 0xB2, 0xAB, 0xFA, 0xED, 0x3B, 0x36, 0x29}};

// The info-tip object: IPersistFile::Load takes the path, IQueryInfo::
// GetInfoTip composes the tip from the file and hands it over in a block of
// the shell allocator. IPersist is the IPersistFile pointer. No exception
// leaves any of its methods.
class TPeekwell final : public IPersistFile, public IQueryInfo, public ISupportErrorInfo {
 public:
  // Obtains the shell allocator with SHGetMalloc (none when that fails).
  TPeekwell();
  // Uses Allocator (which may be null) as the shell allocator.
  explicit TPeekwell(IMalloc *Allocator);
  TPeekwell(const TPeekwell &) = delete;
  TPeekwell &operator=(const TPeekwell &) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IPersist
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID *pClassID) override;

  // IPersistFile
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPCOLESTR pszFileName, DWORD dwMode) override;
  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR pszFileName, BOOL fRemember) override;
  HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR pszFileName) override;
  HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR *ppszFileName) override;

  // IQueryInfo
  HRESULT STDMETHODCALLTYPE GetInfoTip(DWORD dwFlags, LPWSTR *ppwszTip) override;
  HRESULT STDMETHODCALLTYPE GetInfoFlags(DWORD *pdwFlags) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

  // The path of the last Load, in the ANSI code page.
  const std::string &FileName() const { return FFileName.Ansi(); }
  IMalloc *ShellAllocator() const { return FShellAllocator; }

 private:
  ~TPeekwell();

  std::atomic<ULONG> FReferences{1};
  IMalloc *FShellAllocator = nullptr;
  platform::TFilePath FFileName;  // the ANSI name, and the UTF-16 path it opens by
};

}  // namespace peekwell
