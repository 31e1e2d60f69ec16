// A small ASF writer for the WMA tests: GUIDs, objects and content
// descriptors, laid out as in the ASF format document (revision 01.20.03).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/TestUtil.h"

namespace peekwell::test::asf {

// A GUID written "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", in ASF's stored
// order: the first three groups little-endian, the last two as written.
inline TByteVec Guid(std::string_view Text) {
  std::vector<std::uint8_t> b;
  for (std::size_t i = 0; i < Text.size(); i += 2) {
    if (Text[i] == '-') ++i;
    b.push_back(static_cast<std::uint8_t>(std::stoi(std::string(Text.substr(i, 2)), nullptr, 16)));
  }
  return {b[3], b[2], b[1],  b[0],  b[5],  b[4],  b[7],  b[6],
          b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
}

inline const TByteVec HeaderId = Guid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
inline const TByteVec FilePropertiesId = Guid("8CABDCA1-A947-11CF-8EE4-00C00C205365");
inline const TByteVec StreamPropertiesId = Guid("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
inline const TByteVec ContentDescriptionId = Guid("75B22633-668E-11CF-A6D9-00AA0062CE6C");
inline const TByteVec ExtendedContentId = Guid("D2D0A440-E307-11D2-97F0-00A0C95EA850");
inline const TByteVec DataObjectId = Guid("75B22636-668E-11CF-A6D9-00AA0062CE6C");
inline const TByteVec CodecListId = Guid("86D15240-311D-11D0-A3A4-00A0C90348F6");
inline const TByteVec AudioMediaId = Guid("F8699E40-5B4D-11CF-A8FD-00805F5C442B");

// UTF-16LE bytes; ASF strings end with a zero unit.
inline TByteVec Utf16(std::u16string_view Text, bool Terminated = true) {
  TByteVec out;
  for (const char16_t u : Text) PutU16LE(out, u);
  if (Terminated) PutU16LE(out, 0);
  return out;
}

// An object: GUID, 64-bit size (the true one unless given), body.
inline TByteVec Object(const TByteVec &Id, const TByteVec &Body,
                       std::optional<std::uint64_t> Size = std::nullopt) {
  TByteVec out = Id;
  PutU64LE(out, Size ? *Size : 24 + Body.size());
  Put(out, Body);
  return out;
}

struct TFileProperties {
  std::uint32_t MaxBitRate = 128000;
};
inline TByteVec FileProperties(const TFileProperties &F = {}) {
  TByteVec body;
  PutZeros(body, 16);  // file ID
  PutU64LE(body, 0);   // file size
  PutU64LE(body, 0);   // creation date
  PutU64LE(body, 0);   // data packets count
  PutU64LE(body, 0);   // play duration
  PutU64LE(body, 0);   // send duration
  PutU64LE(body, 0);   // preroll
  PutU32LE(body, 2);   // flags
  PutU32LE(body, 0);   // minimum data packet size
  PutU32LE(body, 0);   // maximum data packet size
  PutU32LE(body, F.MaxBitRate);
  return Object(FilePropertiesId, body);  // 104 bytes, the bit rate at 100
}

struct TStreamProperties {
  unsigned Channels = 2;
  std::uint32_t SampleRate = 44100;
  std::uint32_t ByteRate = 16000;
  bool AudioFormat = true;  // false: no type-specific data at all
};
inline TByteVec StreamProperties(const TStreamProperties &S = {}) {
  TByteVec format;
  if (S.AudioFormat) {
    PutU16LE(format, 0x0161);  // format tag: WMA version 2
    PutU16LE(format, S.Channels);
    PutU32LE(format, S.SampleRate);
    PutU32LE(format, S.ByteRate);
    PutU16LE(format, 2048);  // block align
    PutU16LE(format, 16);    // bits per sample
    PutU16LE(format, 0);     // extra bytes
  }
  TByteVec body = AudioMediaId;  // stream type
  PutZeros(body, 16);            // error correction type
  PutU64LE(body, 0);             // time offset
  PutU32LE(body, static_cast<std::uint32_t>(format.size()));
  PutU32LE(body, 0);  // error correction data length
  PutU16LE(body, 1);  // flags: stream number 1
  PutU32LE(body, 0);  // reserved
  Put(body, format);  // from 78 on
  return Object(StreamPropertiesId, body);
}

// Empty strings are written with length 0.
struct TContentDescription {
  std::u16string Title = {}, Author = {}, Copyright = {}, Description = {}, Rating = {};
};
inline TByteVec ContentDescription(const TContentDescription &C) {
  const std::u16string *texts[] = {&C.Title, &C.Author, &C.Copyright, &C.Description, &C.Rating};
  TByteVec body, strings;
  for (const auto *t : texts) {
    const auto bytes = t->empty() ? TByteVec() : Utf16(*t);
    PutU16LE(body, static_cast<unsigned>(bytes.size()));
    Put(strings, bytes);
  }
  Put(body, strings);
  return Object(ContentDescriptionId, body);
}

struct TDescriptor {
  TByteVec Name;  // as stored (see Utf16)
  std::uint16_t Type = 0;
  TByteVec Value;
};
inline TDescriptor Text(std::u16string_view Name, std::u16string_view Value) {
  return {Utf16(Name), 0, Utf16(Value)};
}
inline TDescriptor Dword(std::u16string_view Name, std::uint32_t Value) {
  TByteVec v;
  PutU32LE(v, Value);
  return {Utf16(Name), 3, v};
}
inline TDescriptor Binary(std::u16string_view Name, std::size_t Bytes) {
  return {Utf16(Name), 1, TByteVec(Bytes, 0xAB)};
}
// Count: the stored descriptor count, when not the true one.
inline TByteVec ExtendedContent(const std::vector<TDescriptor> &Descriptors,
                                std::optional<unsigned> Count = std::nullopt) {
  TByteVec body;
  PutU16LE(body, Count ? *Count : static_cast<unsigned>(Descriptors.size()));
  for (const auto &d : Descriptors) {
    PutU16LE(body, static_cast<unsigned>(d.Name.size()));
    Put(body, d.Name);
    PutU16LE(body, d.Type);
    PutU16LE(body, static_cast<unsigned>(d.Value.size()));
    Put(body, d.Value);
  }
  return Object(ExtendedContentId, body);
}

// A header object of no interest to the reader, Bytes long in all.
inline TByteVec OtherObject(std::size_t Bytes = 40) {
  return Object(CodecListId, TByteVec(Bytes - 24, 0x5A));
}

struct THeader {
  std::vector<TByteVec> Objects = {};
  std::optional<std::uint32_t> Count =
      std::nullopt;  // stored number of objects, if not the true one
  std::optional<std::uint64_t> Size = std::nullopt;  // stored header size, if not the true one
};
inline TByteVec Header(const THeader &H) {
  TByteVec children;
  for (const auto &o : H.Objects) Put(children, o);
  TByteVec out = HeaderId;
  PutU64LE(out, H.Size ? *H.Size : 30 + children.size());
  PutU32LE(out, H.Count ? *H.Count : static_cast<std::uint32_t>(H.Objects.size()));
  PutU8(out, 1);  // reserved
  PutU8(out, 2);
  Put(out, children);
  return out;
}

// A whole file: the header, then a Data Object of DataBytes packet bytes.
inline TByteVec File(const THeader &H, std::size_t DataBytes = 64) {
  TByteVec out = Header(H);
  TByteVec data;
  PutZeros(data, 16);  // file ID
  PutU64LE(data, 0);   // total data packets
  PutU16LE(data, 0x0101);
  data.resize(data.size() + DataBytes, 0x82);
  Put(out, Object(DataObjectId, data));
  return out;
}

// The usual audio header: File Properties, Stream Properties, then More.
inline THeader Audio(std::vector<TByteVec> More = {}, const TFileProperties &F = {},
                     const TStreamProperties &S = {}) {
  THeader h;
  h.Objects.push_back(FileProperties(F));
  h.Objects.push_back(StreamProperties(S));
  for (auto &m : More) h.Objects.push_back(std::move(m));
  return h;
}

}  // namespace peekwell::test::asf
