// A registry kept in memory: the registry of builds without Windows, and the
// registry the tests of registration give it. It records every operation
// asked of it, in order, and can be told to refuse some.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace peekwell::platform {

class TMemoryRegistry final : public TRegistry {
 public:
  enum class TOperation { CreateKey, SetValue, DeleteKey, DeleteValue };

  struct TRecord {
    TOperation Operation;
    TRegistryRoot Root;
    std::string Key;
    std::string Name;      // SetValue, DeleteValue
    TRegistryValue Value;  // SetValue
    bool Succeeded = false;
  };

  bool CreateKey(TRegistryRoot Root, const std::string &Key) override;
  bool SetValue(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                TRegistryType Type, std::span<const std::uint8_t> Data) override;
  bool DeleteKey(TRegistryRoot Root, const std::string &Key) override;
  bool DeleteValue(TRegistryRoot Root, const std::string &Key, const std::string &Name) override;
  bool KeyExists(TRegistryRoot Root, const std::string &Key) override;
  std::optional<TRegistryValue> QueryValue(TRegistryRoot Root, const std::string &Key,
                                           const std::string &Name) override;

  // Every write operation asked so far, refused ones included.
  const std::vector<TRecord> &Journal() const { return FJournal; }
  void ClearJournal() { FJournal.clear(); }

  // Operations for which Refuse returns true fail and change nothing.
  void RefuseWhen(std::function<bool(const TRecord &)> Refuse) { FRefuse = std::move(Refuse); }

  // The keys that exist, with the case they were created with, sorted.
  std::vector<std::string> Keys(TRegistryRoot Root) const;

  void Clear();

 private:
  struct TKey {
    std::string Name;                              // as first created
    std::map<std::string, TRegistryValue> Values;  // by lower-cased name
  };
  using TTree = std::map<std::string, TKey>;  // by lower-cased full path

  TTree &Tree(TRegistryRoot Root);
  const TTree &Tree(TRegistryRoot Root) const;
  bool Refused(const TRecord &Record) const;
  void Create(TRegistryRoot Root, const std::string &Key);

  TTree FClassesRoot;
  TTree FLocalMachine;
  std::vector<TRecord> FJournal;
  std::function<bool(const TRecord &)> FRefuse;
};

}  // namespace peekwell::platform
