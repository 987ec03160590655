// The HEADER section of the work file: version AC1015 and code page
// ANSI_932 whatever the drawing's, then the drawing's own variables that
// the DXF import reads (extents, text and dimension defaults, units), in the
// order an AC1015 DXF has them (the import lets some override others).
// [name, kind, group code]; kinds: real, int, point (x y z), point2 (x y),
// color, style (a STYLE reference), layer, dimstyle (references by name).
const kVariables = [
  ['INSBASE', 'point', 10],
  ['EXTMIN', 'point', 10],
  ['EXTMAX', 'point', 10],
  ['LTSCALE', 'real', 40],
  ['TEXTSIZE', 'real', 40],
  ['TEXTSTYLE', 'style', 7],
  ['CLAYER', 'layer', 8],
  ['CECOLOR', 'color', 62],
  ['DIMSCALE', 'real', 40],
  ['DIMASZ', 'real', 40],
  ['DIMEXO', 'real', 40],
  ['DIMDLI', 'real', 40],
  ['DIMDLE', 'real', 40],
  ['DIMEXE', 'real', 40],
  ['DIMTXT', 'real', 40],
  ['DIMSE1', 'int', 70],
  ['DIMSE2', 'int', 70],
  ['DIMZIN', 'int', 70],
  ['DIMALTD', 'int', 70],
  ['DIMLFAC', 'real', 40],
  ['DIMTIX', 'int', 70],
  ['DIMSTYLE', 'dimstyle', 2],
  ['DIMCLRD', 'color', 70],
  ['DIMCLRE', 'color', 70],
  ['DIMCLRT', 'color', 70],
  ['DIMTFAC', 'real', 40],
  ['DIMGAP', 'real', 40],
  ['DIMDEC', 'int', 70],
  ['DIMTXSTY', 'style', 7],
  ['DIMAUNIT', 'int', 70],
  ['DIMLUNIT', 'int', 70],
  ['DIMLWD', 'int', 70],
  ['LUNITS', 'int', 70],
  ['AUNITS', 'int', 70],
  ['PDMODE', 'int', 70],
  ['PDSIZE', 'real', 40],
  ['CELWEIGHT', 'int', 370],
  ['INSUNITS', 'int', 70],
  ['MEASUREMENT', 'int', 70],
];

function headerValue(dwg, name) {
  const v = dwg.m.dwg_dynapi_header_value(dwg.data, name);
  return v && v.success ? v.data : undefined;
}

function numeric(v) {
  if (typeof v === 'bigint') return Number(v);
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

// One variable: false when the drawing does not give it.
function writeVariable(dwg, out, [name, kind, code]) {
  const v = headerValue(dwg, name);
  if (v === undefined || v === null) return false;
  switch (kind) {
    case 'real':
    case 'int': {
      const n = numeric(v);
      if (n === undefined) return false;
      out.plain(9, `$${name}`);
      if (kind === 'real') out.real(code, n);
      else out.integer(code, n);
      return true;
    }
    case 'point': {
      if (typeof v !== 'object' || ![v.x, v.y].every(Number.isFinite)) return false;
      out.plain(9, `$${name}`);
      out.point(code, { x: v.x, y: v.y, z: Number.isFinite(v.z) ? v.z : 0 });
      return true;
    }
    case 'color':
      out.plain(9, `$${name}`);
      out.integer(code, dwg.colorIndex(v));
      return true;
    default: {
      const obj = dwg.objectOf(v);
      const entry = obj ? dwg.names.get(obj) : undefined;
      if (entry === undefined || entry.length === 0) return false;
      out.plain(9, `$${name}`);
      out.text(code, entry);
      return true;
    }
  }
}

export function writeHeader(dwg, out) {
  out.plain(0, 'SECTION');
  out.plain(2, 'HEADER');
  out.plain(9, '$ACADVER');
  out.plain(1, 'AC1015');
  out.plain(9, '$DWGCODEPAGE');
  out.plain(3, 'ANSI_932');
  for (const variable of kVariables) writeVariable(dwg, out, variable);
  out.plain(0, 'ENDSEC');
}
