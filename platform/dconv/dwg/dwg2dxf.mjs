// node dwg2dxf.mjs SOURCE WORK: reads the DWG SOURCE with LibreDWG and
// writes WORK, the plain AC1015 DXF (code page 932) that the engine reads
// like any DXF. Exit code 0 when WORK was written whole, 1 when the source
// cannot be read, 3 when WORK cannot be written; on failure one line on
// standard error names the source and the cause, and no WORK is left.
import { closeSync, openSync, unlinkSync } from 'node:fs';
import { setFlagsFromString } from 'node:v8';

import { writeEntities, writeBlocks } from './blocks.mjs';
import { Drawing } from './drawing.mjs';
import { DxfOut } from './dxf_out.mjs';
import { writeHeader } from './header.mjs';
import { loadLibreDwg, readDwg, ReadFailure } from './libredwg.mjs';
import { writeObjects } from './objects.mjs';
import { writeTables } from './tables.mjs';

// LibreDWG's code is compiled once, by the quick compiler only: compiling
// it again for speed costs more time and memory than a drawing of some
// megabytes takes to read (half the CPU time and memory in all).
setFlagsFromString('--liftoff-only');

const kExitUnreadable = 1;
const kExitUsage = 2;
const kExitUnwritable = 3;

class WriteFailure extends Error {}

function say(source, text) {
  process.stderr.write(`dconv: ${source}: ${text}\n`);
}

// The tests' pause: RK_TEST_PAUSE "dwgread:MILLISECONDS" holds the read.
function testPause() {
  const setting = process.env.RK_TEST_PAUSE ?? '';
  if (!setting.startsWith('dwgread:')) return;
  process.stderr.write('paused at dwgread\n');
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, Number(setting.slice(8)) || 0);
}

function writeWork(dwg, work, tally) {
  let fd;
  try {
    fd = openSync(work, 'w', 0o644);
  } catch (e) {
    throw new WriteFailure(`the work file ${work} cannot be written (${e.code ?? e.message})`);
  }
  try {
    const out = new DxfOut(fd);
    writeHeader(dwg, out);
    writeTables(dwg, out);
    writeBlocks(dwg, out, tally);
    writeEntities(dwg, out, tally);
    writeObjects(dwg, out);
    out.plain(0, 'EOF');
    out.flush();
  } catch (e) {
    if (e instanceof ReadFailure || !(e.code)) throw e;
    throw new WriteFailure(`the work file ${work} cannot be written (${e.code})`);
  } finally {
    closeSync(fd);
  }
}

async function main(argv) {
  if (argv.length !== 2) {
    process.stderr.write('usage: node dwg2dxf.mjs SOURCE WORK\n');
    return kExitUsage;
  }
  const [source, work] = argv;
  const tally = { skipped: new Map(), bad: 0 };
  let dwg = null;
  try {
    const lib = await loadLibreDwg();
    testPause();
    dwg = new Drawing(lib.module, readDwg(lib, source));
    writeWork(dwg, work, tally);
  } catch (e) {
    try {
      unlinkSync(work);
    } catch {
      // never written
    }
    if (e instanceof WriteFailure) {
      say(source, e.message);
      return kExitUnwritable;
    }
    say(source, e instanceof ReadFailure ? e.message : `LibreDWG gave up reading it (${e.message ?? e})`);
    return kExitUnreadable;
  }
  const unreadable = tally.skipped.get('UNKNOWN_ENT') ?? 0;
  if (tally.bad + unreadable > 0)
    say(source, `${tally.bad + unreadable} entities were left out (values no DXF can hold, or undecodable data)`);
  if (dwg.badXdata > 0) say(source, `the extended data of ${dwg.badXdata} entities was left out (undecodable)`);
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
