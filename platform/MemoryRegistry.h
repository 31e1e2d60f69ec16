// A registry kept in memory: the registry of builds without Windows, and the
// registry the tests of registration give it. It records every operation
// asked of it, in order, and can be told to refuse some. A default-made one
// is a system with one view; one made with a partner is the 32-bit view of
// the 64-bit system whose 64-bit view the partner then is, sharing with it
// the keys SharedBetweenViews names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace peekwell::platform {

class TMemoryRegistry final : public TRegistry {
 public:
  enum class TOperation { CreateKey, SetValue, DeleteKey, DeleteValue, NotifyAssociations };

  struct TRecord {
    TOperation Operation;
    TRegistryRoot Root;
    std::string Key;
    std::string Name;      // SetValue, DeleteValue
    TRegistryValue Value;  // SetValue
    bool Succeeded = false;
  };

  TMemoryRegistry();
  // The 32-bit view of Partner's system; Partner becomes its 64-bit view.
  // Partner must have no other view yet and outlive this one.
  explicit TMemoryRegistry(TMemoryRegistry &Partner);
  ~TMemoryRegistry();
  TMemoryRegistry(const TMemoryRegistry &) = delete;
  TMemoryRegistry &operator=(const TMemoryRegistry &) = delete;

  bool CreateKey(TRegistryRoot Root, const std::string &Key) override;
  bool SetValue(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                TRegistryType Type, std::span<const std::uint8_t> Data) override;
  // Recorded as SetValue, with the value's Wide set.
  bool SetWideString(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                     std::u16string_view Text) override;
  bool DeleteKey(TRegistryRoot Root, const std::string &Key) override;
  bool DeleteValue(TRegistryRoot Root, const std::string &Key, const std::string &Name) override;
  bool KeyExists(TRegistryRoot Root, const std::string &Key) override;
  std::optional<TRegistryValue> QueryValue(TRegistryRoot Root, const std::string &Key,
                                           const std::string &Name) override;
  std::optional<std::u16string> QueryWideString(TRegistryRoot Root, const std::string &Key,
                                                const std::string &Name) override;
  TRegistry *OtherView() override { return FOther; }
  // Recorded in the journal, as NotifyAssociations.
  void NotifyAssociationsChanged() override;

  // Every write operation asked so far, refused ones included.
  const std::vector<TRecord> &Journal() const { return FJournal; }
  void ClearJournal() { FJournal.clear(); }

  // Operations for which Refuse returns true fail and change nothing.
  void RefuseWhen(std::function<bool(const TRecord &)> Refuse) { FRefuse = std::move(Refuse); }

  // The keys this view sees, with the case they were created with, sorted.
  std::vector<std::string> Keys(TRegistryRoot Root) const;

  // Empties the registry (both views), this view's journal and its refusals.
  void Clear();

 private:
  struct TKey {
    std::string Name;                              // as first created
    std::map<std::string, TRegistryValue> Values;  // by lower-cased name
  };
  using TTree = std::map<std::string, TKey>;  // by lower-cased full path
  // Both views' keys, by root: the shared keys and the 64-bit view's own
  // in [0], the 32-bit view's own in [1].
  struct TStore {
    TTree ClassesRoot[2];
    TTree LocalMachine[2];
    TTree CurrentUser[2];
  };

  // The tree Key lives in, as this view sees it.
  TTree &Tree(TRegistryRoot Root, const std::string &Key);
  const TTree &Tree(TRegistryRoot Root, const std::string &Key) const;
  bool Refused(const TRecord &Record) const;
  void Create(TRegistryRoot Root, const std::string &Key);
  bool Set(TRegistryRoot Root, const std::string &Key, const std::string &Name,
           TRegistryValue Value);
  const TRegistryValue *Find(TRegistryRoot Root, const std::string &Key,
                             const std::string &Name) const;

  std::shared_ptr<TStore> FStore;
  int FView = 0;  // 1: the 32-bit view of a two-view system
  TMemoryRegistry *FOther = nullptr;
  std::vector<TRecord> FJournal;
  std::function<bool(const TRecord &)> FRefuse;
};

}  // namespace peekwell::platform
