// The writer's part of the drawing-object writer classes: each object's
// words go to the environment's output file little-endian in field order
// (first block, second block, item count), and the text array and the
// environment are set up and cleared here.
#include <cstring>

#include "TpwObjects.h"

namespace {

// Appends words little-endian; false when the file takes not all of them.
bool writeWords(CTpwEnv* env, const uint32_t* words, int count) {
  if (!env) return false;
  uint8_t bytes[4 * kTpwWords];
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 4; ++k) bytes[4 * i + k] = static_cast<uint8_t>(words[i] >> (8 * k));
  return env->output.Write(bytes, static_cast<uint32_t>(4 * count));
}

bool writeFirstBlock(CTpwEnv* env, const CTpwObject& o) {
  const uint32_t words[kTpwWords] = {o.objectWord, o.group, o.attribute, o.extra[0], o.extra[1], o.extra[2],
                                     o.extra[3]};
  return writeWords(env, words, kTpwWords);
}

}  // namespace

int CTpwObject::TpwWrite(CTpwEnv* env) { return writeFirstBlock(env, *this) ? 1 : 0; }

int CTpwArcCirc::TpwWrite(CTpwEnv* env) {
  return writeFirstBlock(env, *this) && writeWords(env, second, kTpwWords) ? 1 : 0;
}

int CTpwText::TpwWrite(CTpwEnv* env) {
  uint32_t count = static_cast<uint32_t>(itemCount);
  return writeFirstBlock(env, *this) && writeWords(env, second, kTpwWords) && writeWords(env, &count, 1) ? 1 : 0;
}

void CTpwTextArray::ClearText() {
  for (int i = 0; i < texts.GetSize(); ++i) delete static_cast<CTpwText*>(texts.GetAt(i));
  texts.RemoveAll();
  counter = 0;
}

CTpwEnv::CTpwEnv() : rate(1.0), penColor(0) {}

bool CTpwEnv::Open(const char* path) { return path && output.OpenForWrite(path); }
