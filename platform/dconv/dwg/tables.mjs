// The TABLES section of the work file: the line types, the layers (with
// their off state as a negative colour, frozen and locked flags, colour and
// line type), the text styles and the dimension styles of the drawing.
import { V, dxfWeight } from './drawing.mjs';

const kDegrees = 180 / Math.PI;

function table(out, name, entries, write) {
  out.plain(0, 'TABLE');
  out.plain(2, name);
  out.integer(70, entries.length);
  for (const obj of entries) write(obj);
  out.plain(0, 'ENDTAB');
}

function lineType(dwg, out, obj) {
  const tio = dwg.m.dwg_object_to_object_tio(obj);
  const dashes = dwg.number(tio, 'numdashes');
  out.plain(0, 'LTYPE');
  out.plain(5, dwg.handleOf(obj));
  out.text(2, dwg.names.get(obj));
  out.integer(70, 0);
  out.text(3, dwg.text(tio, 'description'));
  out.integer(72, 65);
  out.integer(73, dashes);
  out.real(40, dwg.number(tio, 'pattern_len'));
  const list = dashes > 0 ? dwg.m.dwg_ptr_to_ltype_dash_array(dwg.field(tio, 'dashes'), dashes) : [];
  for (const dash of list) {
    out.real(49, dash.length ?? 0);
    out.integer(74, 0);
  }
}

function layer(dwg, out, obj) {
  const tio = dwg.m.dwg_object_to_object_tio(obj);
  let color = dwg.colorIndex(dwg.field(tio, 'color'));
  if (color <= 0 || color > 255) color = 7;
  if (dwg.number(tio, 'off') !== 0) color = -color;
  const flag = (field, bit) => (dwg.number(tio, field) ? bit : 0);
  const flags = flag('frozen', 1) | flag('frozen_in_new', 2) | flag('locked', 4);
  out.plain(0, 'LAYER');
  out.plain(5, dwg.handleOf(obj));
  out.text(2, dwg.names.get(obj));
  out.integer(70, flags);
  out.integer(62, color);
  out.text(6, dwg.refName(tio, 'ltype') || 'CONTINUOUS');
  out.integer(370, dwg.version < V.R2000 ? -3 : dxfWeight(dwg.number(tio, 'linewt', 31)));
}

function textStyle(dwg, out, obj) {
  const tio = dwg.m.dwg_object_to_object_tio(obj);
  const flags = (dwg.number(tio, 'is_shape') ? 1 : 0) | (dwg.number(tio, 'is_vertical') ? 4 : 0);
  out.plain(0, 'STYLE');
  out.plain(5, dwg.handleOf(obj));
  out.text(2, dwg.names.get(obj));
  out.integer(70, flags);
  out.real(40, dwg.number(tio, 'text_size'));
  out.real(41, dwg.number(tio, 'width_factor', 1));
  out.real(50, dwg.number(tio, 'oblique_angle') * kDegrees);
  out.integer(71, dwg.number(tio, 'generation'));
  out.real(42, dwg.number(tio, 'last_height'));
  out.text(3, dwg.text(tio, 'font_file'));
  out.text(4, dwg.text(tio, 'bigfont_file'));
}

// [code, field, kind]: real, int, color, text; arrow blocks by name after them.
const kDimVariables = [
  [3, 'DIMPOST', 'text'], [4, 'DIMAPOST', 'text'],
  [40, 'DIMSCALE', 'real'], [41, 'DIMASZ', 'real'], [42, 'DIMEXO', 'real'], [43, 'DIMDLI', 'real'],
  [44, 'DIMEXE', 'real'], [45, 'DIMRND', 'real'], [46, 'DIMDLE', 'real'], [47, 'DIMTP', 'real'],
  [48, 'DIMTM', 'real'], [140, 'DIMTXT', 'real'], [141, 'DIMCEN', 'real'], [142, 'DIMTSZ', 'real'],
  [143, 'DIMALTF', 'real'], [144, 'DIMLFAC', 'real'], [145, 'DIMTVP', 'real'], [146, 'DIMTFAC', 'real'],
  [147, 'DIMGAP', 'real'], [71, 'DIMTOL', 'int'], [72, 'DIMLIM', 'int'], [73, 'DIMTIH', 'int'],
  [74, 'DIMTOH', 'int'], [75, 'DIMSE1', 'int'], [76, 'DIMSE2', 'int'], [77, 'DIMTAD', 'int'],
  [78, 'DIMZIN', 'int'], [79, 'DIMAZIN', 'int'], [170, 'DIMALT', 'int'], [171, 'DIMALTD', 'int'],
  [172, 'DIMTOFL', 'int'], [173, 'DIMSAH', 'int'], [174, 'DIMTIX', 'int'], [175, 'DIMSOXD', 'int'],
  [176, 'DIMCLRD', 'color'], [177, 'DIMCLRE', 'color'], [178, 'DIMCLRT', 'color'], [179, 'DIMADEC', 'int'],
  [271, 'DIMDEC', 'int'], [272, 'DIMTDEC', 'int'], [273, 'DIMALTU', 'int'], [274, 'DIMALTTD', 'int'],
  [275, 'DIMAUNIT', 'int'], [276, 'DIMFRAC', 'int'], [277, 'DIMLUNIT', 'int'], [278, 'DIMDSEP', 'int'],
  [279, 'DIMTMOVE', 'int'], [280, 'DIMJUST', 'int'], [281, 'DIMSD1', 'int'], [282, 'DIMSD2', 'int'],
  [283, 'DIMTOLJ', 'int'], [284, 'DIMTZIN', 'int'], [285, 'DIMALTZ', 'int'], [286, 'DIMALTTZ', 'int'],
  [288, 'DIMUPT', 'int'], [289, 'DIMATFIT', 'int'], [371, 'DIMLWD', 'int'], [372, 'DIMLWE', 'int'],
];

function numberOf(v) {
  if (typeof v === 'bigint') return Number(v);
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

// An arrow block of a dimension style: the block it points to (since 2000)
// or the name it holds (R13 and R14).
function arrowName(dwg, tio, field) {
  const byRef = dwg.refName(tio, field);
  if (byRef.length > 0) return byRef;
  return dwg.text(tio, `${field}_T`);
}

function dimStyle(dwg, out, obj) {
  const tio = dwg.m.dwg_object_to_object_tio(obj);
  out.plain(0, 'DIMSTYLE');
  out.plain(105, dwg.handleOf(obj));
  out.text(2, dwg.names.get(obj));
  out.integer(70, 0);
  for (const [code, field, kind] of kDimVariables) {
    const v = dwg.field(tio, field);
    if (v === undefined || v === null) continue;
    if (kind === 'text') {
      const t = dwg.text(tio, field);
      if (t.length > 0) out.text(code, t);
    } else if (kind === 'color') {
      out.integer(code, dwg.colorIndex(v));
    } else {
      const n = numberOf(v);
      if (n === undefined) continue;
      if (kind === 'real') out.real(code, n);
      else out.integer(code, n);
    }
  }
  [[5, 'DIMBLK'], [6, 'DIMBLK1'], [7, 'DIMBLK2']].forEach(([code, field]) => {
    const name = arrowName(dwg, tio, field);
    if (name.length > 0) out.text(code, name);
  });
}

export function writeTables(dwg, out) {
  out.plain(0, 'SECTION');
  out.plain(2, 'TABLES');
  const t = dwg.tables;
  table(out, 'LTYPE', t.LTYPE, (obj) => lineType(dwg, out, obj));
  table(out, 'LAYER', t.LAYER, (obj) => layer(dwg, out, obj));
  table(out, 'STYLE', t.STYLE, (obj) => textStyle(dwg, out, obj));
  table(out, 'DIMSTYLE', t.DIMSTYLE, (obj) => dimStyle(dwg, out, obj));
  out.plain(0, 'ENDSEC');
}
