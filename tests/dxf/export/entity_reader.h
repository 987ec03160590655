// Reads an exported DXF text back into its entities for the tests of the
// generated blocks: each entity with its groups and the block it stands in
// ("" in the ENTITIES section), and the points of its LINEs.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "RkRecords.h"

namespace dxfexporttest {

struct DxfEntity {
  std::string type;
  std::string block;  // the enclosing block's name; "" in the ENTITIES section
  std::vector<std::pair<int, std::string>> groups;

  std::string value(int code, int nth = 0) const {
    for (const auto& g : groups) {
      if (g.first == code && nth-- == 0) return g.second;
    }
    return std::string();
  }
  double real(int code, int nth = 0) const { return std::strtod(value(code, nth).c_str(), nullptr); }
  Vector point(int code) const { return {real(code), real(code + 10)}; }
};

// Every entity of the BLOCKS and ENTITIES sections, in the order of the text.
inline std::vector<DxfEntity> readEntities(const std::string& dxf) {
  std::vector<std::pair<int, std::string>> groups;
  size_t at = 0;
  while (at < dxf.size()) {
    size_t codeEnd = dxf.find("\r\n", at);
    if (codeEnd == std::string::npos) break;
    size_t valueEnd = dxf.find("\r\n", codeEnd + 2);
    if (valueEnd == std::string::npos) valueEnd = dxf.size();
    int code = std::atoi(dxf.substr(at, codeEnd - at).c_str());
    groups.emplace_back(code, dxf.substr(codeEnd + 2, valueEnd - codeEnd - 2));
    at = valueEnd + 2;
  }
  std::vector<DxfEntity> out;
  std::string section, block;
  bool inBlockHead = false, collecting = false;
  for (size_t i = 0; i < groups.size(); i++) {
    const auto& [code, value] = groups[i];
    if (code != 0) {
      if (code == 2 && i > 0 && groups[i - 1].first == 0 && groups[i - 1].second == "SECTION") section = value;
      if (inBlockHead && code == 2 && block.empty()) block = value;
      if (collecting) out.back().groups.push_back(groups[i]);
      continue;
    }
    inBlockHead = collecting = false;
    if (value == "SECTION" || value == "ENDSEC" || value == "EOF") continue;
    if (value == "BLOCK") {
      inBlockHead = true;
      block.clear();
      continue;
    }
    if (value == "ENDBLK") {
      block.clear();
      continue;
    }
    if (section == "ENTITIES" || section == "BLOCKS") {
      out.push_back({value, section == "ENTITIES" ? "" : block, {}});
      collecting = true;
    }
  }
  return out;
}

inline std::vector<DxfEntity> entitiesOfType(const std::vector<DxfEntity>& all, const std::string& type,
                                             const std::string& block = "*") {
  std::vector<DxfEntity> out;
  for (const DxfEntity& e : all) {
    if (e.type == type && (block == "*" || e.block == block)) out.push_back(e);
  }
  return out;
}

struct LineSegment {
  Vector a, b;
};

inline std::vector<LineSegment> linesOf(const std::vector<DxfEntity>& all, const std::string& block = "*") {
  std::vector<LineSegment> out;
  for (const DxfEntity& e : entitiesOfType(all, "LINE", block)) out.push_back({e.point(10), e.point(11)});
  return out;
}

}  // namespace dxfexporttest
