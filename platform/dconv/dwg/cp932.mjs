// Texts into code page 932 bytes, as the work file carries them: characters
// the code page lacks become \U+XXXX (one escape per UTF-16 unit), control
// characters the caret form ("^J"), so that no value holds a line end. The
// table is built once from the runtime's own Shift_JIS decoder: the first
// code of a character wins, the NEC-selected IBM rows (lead bytes 0xED and
// 0xEE) never, which gives the codes Windows gives.
const kSingleLimit = 0x80;
const kKanaFirst = 0xff61;
const kKanaLast = 0xff9f;
const kKanaByte = 0xa1;

let table = null; // UTF-16 unit -> (lead << 8 | trail), 0 for none

function isLead(b) {
  return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

function buildTable() {
  const decoder = new TextDecoder('shift_jis');
  const map = new Uint16Array(0x10000);
  const pair = new Uint8Array(2);
  for (let lead = 0x81; lead <= 0xfc; ++lead) {
    if (!isLead(lead) || lead === 0xed || lead === 0xee) continue;
    for (let trail = 0x40; trail <= 0xfc; ++trail) {
      if (trail === 0x7f) continue;
      pair[0] = lead;
      pair[1] = trail;
      const s = decoder.decode(pair);
      if (s.length !== 1) continue;
      const unit = s.charCodeAt(0);
      if (unit === 0xfffd || unit < kSingleLimit || map[unit] !== 0) continue;
      map[unit] = (lead << 8) | trail;
    }
  }
  return map;
}

const kHex = '0123456789ABCDEF';

function pushEscape(out, unit) {
  out.push(0x5c, 0x55, 0x2b); // \U+
  for (let shift = 12; shift >= 0; shift -= 4) out.push(kHex.charCodeAt((unit >> shift) & 15));
}

// True when the text needs no conversion at all (printable ASCII and tabs).
export function isPlainAscii(text) {
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (c >= kSingleLimit || (c < 0x20 && c !== 9)) return false;
  }
  return true;
}

// The code page 932 bytes of a JavaScript string.
export function encodeCp932(text) {
  if (table === null) table = buildTable();
  const out = [];
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (c < 0x20 && c !== 9) {
      out.push(0x5e, c + 0x40);
    } else if (c < kSingleLimit) {
      out.push(c);
    } else if (c >= kKanaFirst && c <= kKanaLast) {
      out.push(c - kKanaFirst + kKanaByte);
    } else if (table[c] !== 0) {
      out.push(table[c] >> 8, table[c] & 0xff);
    } else {
      pushEscape(out, c);
    }
  }
  return Uint8Array.from(out);
}

// Code page 932 bytes as they came from a drawing: control bytes take the
// caret form (no trail byte is ever below 0x40, so none is touched).
export function caretBytes(bytes) {
  let controls = 0;
  for (const b of bytes) if (b < 0x20 && b !== 9) ++controls;
  if (controls === 0) return bytes;
  const out = new Uint8Array(bytes.length + controls);
  let n = 0;
  for (const b of bytes) {
    if (b < 0x20 && b !== 9) {
      out[n++] = 0x5e;
      out[n++] = b + 0x40;
    } else {
      out[n++] = b;
    }
  }
  return out;
}

// The number of bytes of `bytes` up to `limit` that end on a character
// boundary of code page 932.
export function cutLength(bytes, limit) {
  if (bytes.length <= limit) return bytes.length;
  let i = 0;
  while (i < bytes.length) {
    const step = isLead(bytes[i]) && i + 1 < bytes.length ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}
