// The OBJECTS section of the work file: the multiline styles, the only
// objects the DXF import reads (an MLINE takes its elements from its style).
const kDegrees = 180 / Math.PI;
const kLineSubclass = 'MLINESTYLE_line';
// Line type indices of an element before 2018.
const kIndexByLayer = 32767;
const kIndexByBlock = 32766;

function elementLineType(dwg, element) {
  const m = dwg.m;
  const ref = m.dwg_dynapi_subclass_value(element, kLineSubclass, 'lt.ltype');
  if (ref && ref.success && ref.data) {
    const obj = dwg.objectOf(ref.data);
    if (obj && dwg.names.has(obj)) return dwg.names.get(obj);
  }
  const index = m.dwg_dynapi_subclass_value(element, kLineSubclass, 'lt.index');
  const n = index && index.success ? index.data : kIndexByLayer;
  if (n === kIndexByBlock) return 'BYBLOCK';
  if (n === 0) return 'CONTINUOUS';
  const byIndex = n > 0 && n < dwg.tables.LTYPE.length ? dwg.names.get(dwg.tables.LTYPE[n]) : undefined;
  return n === kIndexByLayer || byIndex === undefined ? 'BYLAYER' : byIndex;
}

function mlineStyle(dwg, out, obj) {
  const m = dwg.m;
  const tio = m.dwg_object_to_object_tio(obj);
  out.plain(0, 'MLINESTYLE');
  out.plain(5, dwg.handleOf(obj));
  out.plain(100, 'AcDbMlineStyle'); // where the import starts reading a style
  out.text(2, dwg.names.get(obj));
  out.integer(70, dwg.number(tio, 'flag'));
  out.text(3, dwg.text(tio, 'description'));
  out.integer(62, dwg.colorIndex(dwg.field(tio, 'fill_color')));
  out.real(51, dwg.number(tio, 'start_angle', Math.PI / 2) * kDegrees);
  out.real(52, dwg.number(tio, 'end_angle', Math.PI / 2) * kDegrees);
  const count = dwg.number(tio, 'num_lines');
  const lines = dwg.field(tio, 'lines');
  const size = m.dwg_dynapi_subclass_size(kLineSubclass);
  const elements = [];
  for (let i = 0; lines && size > 0 && i < count; ++i) elements.push(lines + i * size);
  out.integer(71, elements.length);
  for (const element of elements) {
    const offset = m.dwg_dynapi_subclass_value(element, kLineSubclass, 'offset');
    const color = m.dwg_dynapi_subclass_value(element, kLineSubclass, 'color');
    out.real(49, offset && offset.success ? offset.data : 0);
    out.integer(62, dwg.colorIndex(color && color.success ? color.data : null));
    out.text(6, elementLineType(dwg, element));
  }
}

export function writeObjects(dwg, out) {
  out.plain(0, 'SECTION');
  out.plain(2, 'OBJECTS');
  for (const obj of dwg.tables.MLINESTYLE) mlineStyle(dwg, out, obj);
  out.plain(0, 'ENDSEC');
}
