// The group writer of the work file: ASCII DXF with CR LF line ends, group
// codes right-aligned in three columns, reals in their shortest exact form,
// texts as code page 932 bytes of at most 255 bytes each (cut on a
// character boundary). Output collects in one buffer that is written to the
// file whenever it fills, so a drawing of any size costs bounded memory.
import { ftruncateSync, writeSync } from 'node:fs';

import { caretBytes, cutLength, encodeCp932, isPlainAscii } from './cp932.mjs';

const kBufferBytes = 1 << 20;
const kLongestText = 255;

const codeLines = new Map();

function codeLine(code) {
  let line = codeLines.get(code);
  if (line === undefined) {
    line = String(code).padStart(3, ' ') + '\r\n';
    codeLines.set(code, line);
  }
  return line;
}

// A value that cannot stand in the file (not a finite number).
export class BadValue extends Error {}

export class DxfOut {
  constructor(fd) {
    this.fd = fd;
    this.buffer = Buffer.allocUnsafe(kBufferBytes);
    this.used = 0;
    this.written = 0;
  }

  // The buffer goes to the file at its place (this.written bytes are there).
  flush() {
    this.put(this.buffer, this.used);
    this.used = 0;
  }

  put(data, length) {
    let at = 0;
    while (at < length) at += writeSync(this.fd, data, at, length - at, this.written + at);
    this.written += length;
  }

  ascii(text) {
    if (this.used + text.length > kBufferBytes) this.flush();
    if (text.length > kBufferBytes) {
      const whole = Buffer.from(text, 'latin1');
      this.put(whole, whole.length);
      return;
    }
    this.used += this.buffer.latin1Write(text, this.used);
  }

  bytes(data) {
    if (this.used + data.length > kBufferBytes) this.flush();
    if (data.length > kBufferBytes) {
      this.put(data, data.length);
      return;
    }
    this.buffer.set(data, this.used);
    this.used += data.length;
  }

  // A group whose value is ASCII text already in its written form.
  plain(code, value) {
    this.ascii(codeLine(code) + value + '\r\n');
  }

  real(code, value) {
    if (!Number.isFinite(value)) throw new BadValue(`group ${code} is not a finite number`);
    this.ascii(codeLine(code) + String(value) + '\r\n');
  }

  integer(code, value) {
    if (!Number.isFinite(value)) throw new BadValue(`group ${code} is not a finite number`);
    this.ascii(codeLine(code) + String(Math.trunc(value)) + '\r\n');
  }

  // A point as its x, y (and z) groups: codes c, c + 10 (and c + 20).
  point(code, p, withZ = true) {
    this.real(code, p.x);
    this.real(code + 10, p.y);
    if (withZ) this.real(code + 20, p.z ?? 0);
  }

  // A text given as a JavaScript string or as code page 932 bytes.
  text(code, value) {
    if (typeof value === 'string' && isPlainAscii(value) && value.length <= kLongestText) {
      this.plain(code, value);
      return;
    }
    let data = typeof value === 'string' ? encodeCp932(value) : caretBytes(value);
    data = data.subarray(0, cutLength(data, kLongestText));
    this.ascii(codeLine(code));
    this.bytes(data);
    this.ascii('\r\n');
  }

  // A long text in pieces of at most 250 bytes: every piece but the last
  // under code `more`, the last under `last` (the MTEXT convention).
  longText(last, more, value) {
    let data = typeof value === 'string' ? encodeCp932(value) : caretBytes(value);
    while (data.length > 250) {
      const n = cutLength(data, 250);
      this.ascii(codeLine(more));
      this.bytes(data.subarray(0, n));
      this.ascii('\r\n');
      data = data.subarray(n);
    }
    this.ascii(codeLine(last));
    this.bytes(data);
    this.ascii('\r\n');
  }

  // The place in the output, and the output cut back to such a place (an
  // entity that turned out bad is dropped whole).
  mark() {
    return this.written + this.used;
  }
  rewind(mark) {
    if (mark >= this.written) {
      this.used = mark - this.written;
      return;
    }
    ftruncateSync(this.fd, mark);
    this.written = mark;
    this.used = 0;
  }
}
