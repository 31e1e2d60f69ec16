#include "platform/MemoryRegistry.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace peekwell::platform {

namespace {

std::string Folded(const std::string &Text) {
  std::string out = Text;
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A usable key path: not empty, no empty component, no leading or trailing
// separator (the registry refuses these too).
bool ValidPath(const std::string &Key) {
  if (Key.empty() || Key.front() == '\\' || Key.back() == '\\') return false;
  return Key.find("\\\\") == std::string::npos;
}

}  // namespace

TMemoryRegistry::TMemoryRegistry() : FStore(std::make_shared<TStore>()) {}

TMemoryRegistry::TMemoryRegistry(TMemoryRegistry &Partner)
    : FStore(Partner.FStore), FView(1), FOther(&Partner) {
  Partner.FOther = this;
}

TMemoryRegistry::~TMemoryRegistry() {
  if (FOther != nullptr) FOther->FOther = nullptr;
}

TMemoryRegistry::TTree &TMemoryRegistry::Tree(TRegistryRoot Root, const std::string &Key) {
  const int view = FView == 1 && !SharedBetweenViews(Root, Key) ? 1 : 0;
  switch (Root) {
    case TRegistryRoot::ClassesRoot:
      return FStore->ClassesRoot[view];
    case TRegistryRoot::CurrentUser:
      return FStore->CurrentUser[view];
    case TRegistryRoot::LocalMachine:
      break;
  }
  return FStore->LocalMachine[view];
}

const TMemoryRegistry::TTree &TMemoryRegistry::Tree(TRegistryRoot Root,
                                                    const std::string &Key) const {
  return const_cast<TMemoryRegistry *>(this)->Tree(Root, Key);
}

bool TMemoryRegistry::Refused(const TRecord &Record) const { return FRefuse && FRefuse(Record); }

void TMemoryRegistry::Create(TRegistryRoot Root, const std::string &Key) {
  // The key and every key above it, all in one tree: the first name of a
  // path decides where it lives.
  TTree &tree = Tree(Root, Key);
  std::size_t end = 0;
  for (;;) {
    end = Key.find('\\', end);
    const std::string path = Key.substr(0, end);
    auto [it, created] = tree.try_emplace(Folded(path));
    if (created) it->second.Name = path;
    if (end == std::string::npos) break;
    ++end;
  }
}

bool TMemoryRegistry::CreateKey(TRegistryRoot Root, const std::string &Key) {
  TRecord record{TOperation::CreateKey, Root, Key, {}, {}, false};
  if (ValidPath(Key) && !Refused(record)) {
    Create(Root, Key);
    record.Succeeded = true;
  }
  FJournal.push_back(record);
  return record.Succeeded;
}

bool TMemoryRegistry::SetValue(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                               TRegistryType Type, std::span<const std::uint8_t> Data) {
  return Set(Root, Key, Name,
             TRegistryValue{Type, std::vector<std::uint8_t>(Data.begin(), Data.end())});
}

bool TMemoryRegistry::SetWideString(TRegistryRoot Root, const std::string &Key,
                                    const std::string &Name, std::u16string_view Text) {
  return Set(Root, Key, Name,
             TRegistryValue{TRegistryType::String, WideStringValueData(Text), true});
}

bool TMemoryRegistry::Set(TRegistryRoot Root, const std::string &Key, const std::string &Name,
                          TRegistryValue Value) {
  TRecord record{TOperation::SetValue, Root, Key, Name, std::move(Value), false};
  if (ValidPath(Key) && !Refused(record)) {
    Create(Root, Key);
    Tree(Root, Key)[Folded(Key)].Values[Folded(Name)] = record.Value;
    record.Succeeded = true;
  }
  FJournal.push_back(record);
  return record.Succeeded;
}

bool TMemoryRegistry::DeleteKey(TRegistryRoot Root, const std::string &Key) {
  TRecord record{TOperation::DeleteKey, Root, Key, {}, {}, false};
  TTree &tree = Tree(Root, Key);
  const std::string folded = Folded(Key);
  const auto it = tree.find(folded);
  if (it != tree.end() && !Refused(record)) {
    // A key with subkeys stays, as RegDeleteKey leaves it.
    const std::string prefix = folded + "\\";
    const auto sub = tree.lower_bound(prefix);
    const bool hasSubkeys = sub != tree.end() && sub->first.starts_with(prefix);
    if (!hasSubkeys) {
      tree.erase(it);
      record.Succeeded = true;
    }
  }
  FJournal.push_back(record);
  return record.Succeeded;
}

bool TMemoryRegistry::DeleteValue(TRegistryRoot Root, const std::string &Key,
                                  const std::string &Name) {
  TRecord record{TOperation::DeleteValue, Root, Key, Name, {}, false};
  TTree &tree = Tree(Root, Key);
  const auto it = tree.find(Folded(Key));
  if (it != tree.end() && !Refused(record))
    record.Succeeded = it->second.Values.erase(Folded(Name)) == 1;
  FJournal.push_back(record);
  return record.Succeeded;
}

bool TMemoryRegistry::KeyExists(TRegistryRoot Root, const std::string &Key) {
  return Tree(Root, Key).contains(Folded(Key));
}

const TRegistryValue *TMemoryRegistry::Find(TRegistryRoot Root, const std::string &Key,
                                            const std::string &Name) const {
  const TTree &tree = Tree(Root, Key);
  const auto key = tree.find(Folded(Key));
  if (key == tree.end()) return nullptr;
  const auto value = key->second.Values.find(Folded(Name));
  return value == key->second.Values.end() ? nullptr : &value->second;
}

namespace {

// The units of UTF-16 value data, up to its terminating zero.
std::u16string WideText(const std::vector<std::uint8_t> &Data) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < Data.size(); i += 2) {
    const auto unit = static_cast<char16_t>(Data[i] | (Data[i + 1] << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace

std::optional<TRegistryValue> TMemoryRegistry::QueryValue(TRegistryRoot Root,
                                                          const std::string &Key,
                                                          const std::string &Name) {
  const TRegistryValue *value = Find(Root, Key, Name);
  if (value == nullptr) return std::nullopt;
  if (!value->Wide) return *value;
  // As RegQueryValueExA reads a text written in UTF-16: in the code page.
  return TRegistryValue{value->Type, StringValueData(WideToAnsi(WideText(value->Data))), false};
}

std::optional<std::u16string> TMemoryRegistry::QueryWideString(TRegistryRoot Root,
                                                               const std::string &Key,
                                                               const std::string &Name) {
  const TRegistryValue *value = Find(Root, Key, Name);
  if (value == nullptr || value->Type != TRegistryType::String) return std::nullopt;
  if (value->Wide) return WideText(value->Data);
  std::string text(value->Data.begin(), value->Data.end());
  if (const auto end = text.find('\0'); end != std::string::npos) text.resize(end);
  return AnsiToWide(text);
}

void TMemoryRegistry::NotifyAssociationsChanged() {
  FJournal.push_back(
      TRecord{TOperation::NotifyAssociations, TRegistryRoot::ClassesRoot, {}, {}, {}, true});
}

std::vector<std::string> TMemoryRegistry::Keys(TRegistryRoot Root) const {
  std::map<std::string, std::string> seen;  // by lower-cased path
  const TTree *trees = Root == TRegistryRoot::ClassesRoot   ? FStore->ClassesRoot
                       : Root == TRegistryRoot::CurrentUser ? FStore->CurrentUser
                                                            : FStore->LocalMachine;
  for (int view = 0; view < 2; ++view)
    for (const auto &[folded, key] : trees[view])
      if (&Tree(Root, key.Name) == &trees[view]) seen.emplace(folded, key.Name);
  std::vector<std::string> keys;
  for (const auto &[folded, name] : seen) keys.push_back(name);
  return keys;
}

void TMemoryRegistry::Clear() {
  for (int view = 0; view < 2; ++view) {
    FStore->ClassesRoot[view].clear();
    FStore->LocalMachine[view].clear();
    FStore->CurrentUser[view].clear();
  }
  FJournal.clear();
  FRefuse = nullptr;
}

}  // namespace peekwell::platform
