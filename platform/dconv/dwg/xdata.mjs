// The extended data of an entity (dimension-style overrides of dimensions
// and leaders above all) as DXF groups 1001 to 1071. LibreDWG's bindings do
// not give it whole, so the DWG's own encoding of each application's block
// is decoded from the record LibreDWG keeps of it, at the places the pinned
// build lays it out. A block that does not decode cleanly is left out
// whole; the entity stays.
import { V } from './drawing.mjs';

const kEntryBytes = 40;
const kSizeAt = 0;
const kHandleCodeAt = 8;
const kHandleValueAt = 16;
const kRawAt = 36;
const kAbsoluteHandle = 5;


class Reader {
  constructor(bytes) {
    this.bytes = bytes;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.at = 0;
  }
  need(n) {
    if (this.at + n > this.bytes.length) throw new RangeError('extended data cut short');
    const at = this.at;
    this.at += n;
    return at;
  }
  u8() {
    return this.bytes[this.need(1)];
  }
  u16() {
    return this.view.getUint16(this.need(2), true);
  }
  i16() {
    return this.view.getInt16(this.need(2), true);
  }
  i32() {
    return this.view.getInt32(this.need(4), true);
  }
  f64() {
    return this.view.getFloat64(this.need(8), true);
  }
  take(n) {
    const at = this.need(n);
    return this.bytes.subarray(at, at + n);
  }
  // Handles in extended data are stored most significant byte first.
  handle() {
    const h = this.view.getBigUint64(this.need(8), false);
    return h.toString(16).toUpperCase();
  }
}

function hexOf(bytes) {
  let s = '';
  for (const b of bytes) s += b.toString(16).toUpperCase().padStart(2, '0');
  return s;
}

// One application's values as [code, kind, value]; kinds: text, plain, real, int.
function decodeBlock(dwg, bytes, unicode) {
  const r = new Reader(bytes);
  const groups = [];
  while (r.at < bytes.length) {
    const code = r.u8();
    if (code === 0) {
      if (unicode) {
        const n = r.u16();
        groups.push([1000, 'text', new TextDecoder('utf-16le').decode(r.take(2 * n))]);
      } else {
        const n = r.u8();
        r.take(2); // the string's code page: the drawing's
        groups.push([1000, 'text', dwg.textValue({ bin: r.take(n) })]);
      }
    } else if (code === 2) {
      groups.push([1002, 'plain', r.u8() === 0 ? '{' : '}']);
    } else if (code === 3) {
      groups.push([1003, 'text', dwg.nameOfHandle(r.handle()) ?? '0']);
    } else if (code === 4) {
      groups.push([1004, 'plain', hexOf(r.take(r.u8()))]);
    } else if (code === 5) {
      groups.push([1005, 'plain', r.handle()]);
    } else if (code >= 10 && code <= 13) {
      groups.push([1000 + code, 'point', { x: r.f64(), y: r.f64(), z: r.f64() }]);
    } else if (code >= 40 && code <= 42) {
      groups.push([1000 + code, 'real', r.f64()]);
    } else if (code === 70) {
      groups.push([1070, 'int', r.i16()]);
    } else if (code === 71) {
      groups.push([1071, 'int', r.i32()]);
    } else {
      throw new RangeError(`extended data code ${code}`);
    }
  }
  return groups;
}

// The applications' blocks of one entity: [{ app, groups }].
export function xdataOf(dwg, tio) {
  const m = dwg.m;
  const count = m.dwg_dynapi_common_value(tio, 'num_eed');
  const first = m.dwg_dynapi_common_value(tio, 'eed');
  if (!count || !count.success || !first || !first.success || !count.data || !first.data) return [];
  const unicode = dwg.version >= V.R2007; // UTF-16 texts
  const blocks = [];
  for (let i = 0; i < count.data; ++i) {
    const entry = first.data + i * kEntryBytes;
    const size = m.HEAPU16[(entry + kSizeAt) >> 1];
    const raw = m.HEAPU32[(entry + kRawAt) >> 2];
    if (size === 0 || raw === 0 || m.HEAPU8[entry + kHandleCodeAt] !== kAbsoluteHandle) continue;
    const high = BigInt(m.HEAPU32[(entry + kHandleValueAt + 4) >> 2]);
    const handle = (high << 32n) | BigInt(m.HEAPU32[(entry + kHandleValueAt) >> 2]);
    const app = dwg.nameOfHandle(handle.toString(16).toUpperCase());
    if (app === undefined || raw + size > m.HEAPU8.length) continue;
    try {
      blocks.push({ app, groups: decodeBlock(dwg, m.HEAPU8.slice(raw, raw + size), unicode) });
    } catch (e) {
      if (!(e instanceof RangeError)) throw e;
      dwg.badXdata++;
    }
  }
  return blocks;
}

export function writeXdata(dwg, out, tio) {
  for (const { app, groups } of xdataOf(dwg, tio)) {
    out.text(1001, app);
    for (const [code, kind, value] of groups) {
      if (kind === 'text') out.text(code, value);
      else if (kind === 'plain') out.plain(code, value);
      else if (kind === 'point') out.point(code, value);
      else if (kind === 'real') out.real(code, value);
      else out.integer(code, value);
    }
  }
}
