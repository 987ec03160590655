// The entities of the ENTITIES section and of the blocks of BLOCKS, as the
// work file carries them: only the kinds the import reads; a POLYLINE only
// with at least one VERTEX and always closed by SEQEND; the ATTRIBs of an
// INSERT that announces them (group 66) always closed by SEQEND; VERTEX,
// ATTRIB and SEQEND nowhere else; a SPLINE only when it declares points;
// LWPOLYLINE as POLYLINE. In BLOCKS every block is closed by ENDBLK and
// nothing stands outside a block. Kept entities keep all their groups.
#pragma once

#include <string>
#include <string_view>

#include "lwpolyline.h"
#include "text_buffer.h"

namespace rk::dxf {

class EntityStream {
 public:
  EntityStream(TextBuffer& out, bool blocks) : out_(out), blocks_(blocks) {}
  EntityStream(const EntityStream&) = delete;
  EntityStream& operator=(const EntityStream&) = delete;

  // A group of code 0: the record before it ends and a new one begins.
  void beginRecord(std::string_view name);
  // Whether the groups of the current record are written (else skipped).
  bool wantsGroups() const { return mode_ != Mode::kDrop; }
  // A group of the current record (its value already in written form).
  void addGroup(int code, std::string_view value);
  // The end of the section.
  void end();

 private:
  enum class Mode { kDrop, kKeep, kPolyline, kInsert, kSpline, kLwPolyline, kBlock };
  enum class Chain { kNone, kPolyline, kAttribs };

  void finishRecord();
  void openRecord(std::string_view name);
  void markCutPoint();
  bool continueChain(std::string_view name);
  void closeChain();
  void startRecord(std::string_view name, Mode mode);
  void appendEnd(std::string_view name, const std::string& layer, bool hasLayer);

  TextBuffer& out_;
  bool blocks_;
  Mode mode_ = Mode::kDrop;
  size_t recordStart_ = 0;
  // Facts of the current record.
  std::string layer_;
  bool hasLayer_ = false;
  bool announcesAttribs_ = false;
  long controlPoints_ = 0;
  long fitPoints_ = 0;
  LwPolyline lw_;
  // An open POLYLINE or INSERT with attributes.
  Chain chain_ = Chain::kNone;
  size_t chainStart_ = 0;
  size_t vertices_ = 0;
  std::string chainLayer_;
  bool chainHasLayer_ = false;
  // An open block (BLOCKS).
  bool blockOpen_ = false;
  std::string blockLayer_;
  bool blockHasLayer_ = false;
};

}  // namespace rk::dxf
