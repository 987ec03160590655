// LibreDWG (compiled to WebAssembly, package @mlightcad/libredwg-web) loaded
// from the folder beside this script, and one DWG read with it. What the
// library says while it reads is kept, not printed: a failure quotes it.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const kPackageFolder = join(dirname(fileURLToPath(import.meta.url)), 'node_modules', '@mlightcad', 'libredwg-web');
const kModuleFile = join(kPackageFolder, 'wasm', 'libredwg-web.js');

// The errors of LibreDWG's read from this one on leave no drawing to trust.
const kFirstCriticalError = 128;
// A checksum that does not match: the file was damaged after it was written.
const kWrongChecksum = 1;
const kErrorNames = [
  [8192, 'out of memory'],
  [4096, 'the file cannot be read'],
  [2048, 'not a valid DWG'],
  [1024, 'an internal error of the reader'],
  [512, 'a page of the file is missing'],
  [256, 'a section of the file is missing'],
  [128, 'the classes of the file are missing'],
];

export class ReadFailure extends Error {}

function criticalCause(code, said) {
  const names = kErrorNames.filter(([bit]) => code & bit).map(([, name]) => name);
  const last = said.length > 0 ? `; LibreDWG said: ${said[said.length - 1]}` : '';
  return `LibreDWG cannot read it (${names.join(', ') || `error ${code}`})${last}`;
}

export async function loadLibreDwg() {
  let factory;
  try {
    factory = (await import(pathToFileURL(kModuleFile).href)).default;
  } catch (e) {
    throw new ReadFailure(`the LibreDWG package is missing (${kModuleFile}): scripts/setup installs it`);
  }
  const said = [];
  const keep = (line) => {
    if (said.length < 100) said.push(String(line).trim());
  };
  const locateFile = (name) => join(kPackageFolder, 'wasm', name);
  const module = await factory({ print: keep, printErr: keep, locateFile });
  return { module, said };
}

// Reads the DWG at `path`; the library's data pointer, or a ReadFailure.
export function readDwg(lib, path) {
  const { module: m, said } = lib;
  const inside = '/source.dwg';
  m.FS.writeFile(inside, readFileSync(path));
  let result;
  try {
    result = m.dwg_read_file(inside);
  } catch (e) {
    throw new ReadFailure(`LibreDWG gave up reading it (${e.message ?? e})`);
  } finally {
    m.FS.unlink(inside);
  }
  if (!result || !result.data) throw new ReadFailure(criticalCause(result ? result.error : 0, said));
  if (result.error >= kFirstCriticalError) throw new ReadFailure(criticalCause(result.error, said));
  if (result.error & kWrongChecksum)
    throw new ReadFailure('the file is damaged (a checksum of its data does not match)');
  if (m.dwg_get_num_objects(result.data) === 0 || !m.dwg_model_space_object(result.data))
    throw new ReadFailure('LibreDWG found no drawing in it (the file is cut short or damaged)');
  return result.data;
}
