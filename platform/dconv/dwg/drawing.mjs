// One DWG as LibreDWG read it, seen the way the DXF writer needs it: field
// values by name, texts as code page 932 bytes or strings, the names of the
// table entries that references point to, the block definitions in the
// order of the block table (anonymous blocks numbered by their place, as
// CAD programs number them), and the entities each block owns.
export const T = Object.freeze({
  TEXT: 1, ATTRIB: 2, ATTDEF: 3, BLOCK: 4, ENDBLK: 5, SEQEND: 6, INSERT: 7, MINSERT: 8,
  VERTEX_2D: 10, VERTEX_3D: 11, VERTEX_MESH: 12, VERTEX_PFACE: 13, VERTEX_PFACE_FACE: 14,
  POLYLINE_2D: 15, POLYLINE_3D: 16, ARC: 17, CIRCLE: 18, LINE: 19,
  DIMENSION_ORDINATE: 20, DIMENSION_LINEAR: 21, DIMENSION_ALIGNED: 22, DIMENSION_ANG3PT: 23,
  DIMENSION_ANG2LN: 24, DIMENSION_RADIUS: 25, DIMENSION_DIAMETER: 26,
  POINT: 27, FACE3D: 28, POLYLINE_PFACE: 29, POLYLINE_MESH: 30, SOLID: 31, TRACE: 32,
  ELLIPSE: 35, SPLINE: 36, RAY: 40, XLINE: 41, MTEXT: 44, LEADER: 45, MLINE: 47,
  BLOCK_HEADER: 49, LAYER: 51, STYLE: 53, LTYPE: 57, APPID: 67, DIMSTYLE: 69, MLINESTYLE: 73, LWPOLYLINE: 77,
});

// LibreDWG's numbers of the DWG versions the writer tells apart.
export const V = Object.freeze({ R2000: 25, R2007: 34, R2010: 36 });

// DXF line weights (hundredths of a millimetre) of the DWG's weight
// indices; index 29 is by layer (-1), 30 by block (-2), others the default (-3).
const kLineWeights = [
  0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211,
];
const kByLayerWeight = 29;
const kByBlockWeight = 30;

export function dxfWeight(index) {
  if (index >= 0 && index < kLineWeights.length) return kLineWeights[index];
  return index === kByLayerWeight ? -1 : index === kByBlockWeight ? -2 : -3;
}

const kEntitySupertype = 0;
const kColorByLayer = 256;
// LibreDWG's colour methods of DWG 2004 and later.
const kMethodByLayer = 0xc0;
const kMethodByBlock = 0xc1;
const kMethodRgb = 0xc2;
const kMethodIndex = 0xc3;
// Code pages whose bytes are code page 932 already (or unknown, taken as such).
const kCp932Pages = new Set([22, 38, 255]);
// LibreDWG's code page numbers and the decoders of the runtime for them.
const kDecoderNames = new Map([
  [1, 'windows-1252'], [2, 'iso-8859-1'], [3, 'iso-8859-2'], [4, 'iso-8859-3'], [5, 'iso-8859-4'],
  [6, 'iso-8859-5'], [7, 'iso-8859-6'], [8, 'iso-8859-7'], [9, 'iso-8859-8'], [10, 'iso-8859-9'],
  [23, 'macintosh'], [24, 'big5'], [25, 'euc-kr'], [27, 'ibm866'], [28, 'windows-1250'],
  [29, 'windows-1251'], [30, 'windows-1252'], [31, 'gbk'], [32, 'windows-1253'], [33, 'windows-1254'],
  [34, 'windows-1255'], [35, 'windows-1256'], [36, 'windows-1257'], [37, 'windows-874'], [39, 'gbk'],
  [40, 'euc-kr'], [41, 'big5'], [44, 'windows-1258'], [0, 'utf-8'],
]);
// The RGB values of the 255 colour numbers: nine named colours, 24 hues of
// ten shades each (full and half-saturated, at five brightnesses), six greys.
const kNamedColors = [0, 0xff0000, 0xffff00, 0x00ff00, 0x00ffff, 0x0000ff, 0xff00ff, 0xffffff, 0x808080, 0xc0c0c0];
const kGreys = [0x333333, 0x505050, 0x696969, 0x828282, 0xbebebe, 0xffffff];
const kBrightness = [255, 204, 153, 127, 76];

function hueColor(index) {
  const hue = (Math.floor(index / 10) - 1) * 15;
  const pale = index % 2 === 1;
  const level = kBrightness[Math.floor((index % 10) / 2)] / 255;
  const channel = (offset) => {
    const k = (offset + hue / 60) % 6;
    let c = 255 * Math.max(0, Math.min(1, Math.abs(k - 3) - 1));
    if (pale) c += (255 - c) / 2;
    return Math.floor(c * level);
  };
  return (channel(0) << 16) | (channel(4) << 8) | channel(2);
}

const kPalette = Array.from({ length: 256 }, (_, i) => {
  if (i < 10) return kNamedColors[i];
  return i < 250 ? hueColor(i) : kGreys[i - 250];
});

// Anonymous block names that carry their number after the letter.
const kAnonymous = /^\*[A-Za-z]$/;

function isAscii(bytes) {
  for (const b of bytes) if (b >= 0x80) return false;
  return true;
}

function textOf(value) {
  return typeof value === 'string' ? value : String.fromCharCode(...value);
}

export class Drawing {
  constructor(m, data) {
    this.m = m;
    this.data = data;
    this.version = m.dwg_get_version_type(data);
    const page = m.dwg_get_codepage(data);
    this.passBytes = kCp932Pages.has(page);
    this.decoder = this.passBytes ? null : new TextDecoder(kDecoderNames.get(page) ?? 'windows-1252');
    this.names = new Map(); // object pointer -> name (string or bytes)
    this.tables = { LAYER: [], LTYPE: [], STYLE: [], DIMSTYLE: [], MLINESTYLE: [] };
    this.handles = new Map(); // object pointer -> handle (hex text)
    this.handleNames = new Map(); // handle (hex text) of a layer or application -> name
    this.badXdata = 0;
    this.index();
  }

  // ---- values
  tio(obj) {
    const m = this.m;
    if (m.dwg_object_get_supertype(obj) === kEntitySupertype) return m.dwg_object_to_entity_tio(obj);
    return m.dwg_object_to_object_tio(obj);
  }
  field(tio, name) {
    const v = this.m.dwg_dynapi_entity_value(tio, name);
    return v && v.success ? v.data : undefined;
  }
  number(tio, name, fallback = 0) {
    const v = this.field(tio, name);
    return typeof v === 'number' ? v : typeof v === 'bigint' ? Number(v) : fallback;
  }
  point(tio, name) {
    const p = this.field(tio, name);
    return p && typeof p === 'object' ? p : { x: 0, y: 0, z: 0 };
  }
  // A text field as the writer takes it: code page 932 bytes or a string.
  text(tio, name) {
    const v = this.m.dwg_dynapi_entity_value(tio, name);
    return v && v.success ? this.textValue(v) : '';
  }
  textValue(v) {
    if (v.bin instanceof Uint8Array) {
      if (this.passBytes || isAscii(v.bin)) return v.bin;
      return this.decoder.decode(v.bin);
    }
    return typeof v.data === 'string' ? v.data : '';
  }
  handleOf(obj) {
    let h = this.handles.get(obj);
    if (h === undefined) {
      h = this.m.dwg_obj_get_handle_value(obj).toString(16).toUpperCase();
      this.handles.set(obj, h);
    }
    return h;
  }

  // The colour number of a colour value: by layer 256, by block 0, a true
  // colour as the nearest of the 255.
  colorIndex(c) {
    if (!c || typeof c !== 'object') return kColorByLayer;
    const method = c.method || (c.rgb >>> 24);
    switch (method) {
      case kMethodByLayer: return kColorByLayer;
      case kMethodByBlock: return 0;
      case kMethodIndex: return c.rgb & 0xff;
      case kMethodRgb: return c.index > 0 && c.index < 256 ? c.index : this.nearestColor(c.rgb & 0xffffff);
      default: return typeof c.index === 'number' ? c.index : kColorByLayer;
    }
  }

  // The colour number whose colour is nearest to an RGB value.
  nearestColor(rgb) {
    const part = (v, shift) => (v >> shift) & 0xff;
    let best = 7;
    let bestDistance = Infinity;
    for (let i = 1; i < 256; ++i) {
      const p = kPalette[i];
      const distance = [16, 8, 0].reduce((sum, shift) => sum + (part(p, shift) - part(rgb, shift)) ** 2, 0);
      if (distance < bestDistance) {
        best = i;
        bestDistance = distance;
      }
    }
    return best;
  }

  // ---- references
  objectOf(ref) {
    return ref ? this.m.dwg_ref_get_object(ref) : 0;
  }
  // The name of the table entry a reference field points to ('' when none).
  refName(tio, field) {
    const obj = this.objectOf(this.field(tio, field));
    return obj ? (this.names.get(obj) ?? '') : '';
  }

  // ---- the drawing's objects
  index() {
    const m = this.m;
    const count = m.dwg_get_num_objects(this.data);
    for (let i = 0; i < count; ++i) {
      const obj = m.dwg_get_object(this.data, i);
      if (!obj) continue;
      const type = m.dwg_object_get_fixedtype(obj);
      switch (type) {
        case T.LAYER: this.keep(obj, 'LAYER'); break;
        case T.APPID: this.keepApplication(obj); break;
        case T.LTYPE: this.keep(obj, 'LTYPE'); break;
        case T.STYLE: this.keep(obj, 'STYLE'); break;
        case T.DIMSTYLE: this.keep(obj, 'DIMSTYLE'); break;
        case T.MLINESTYLE: this.keep(obj, 'MLINESTYLE'); break;
        default: break;
      }
    }
    this.blocks = this.blockList();
  }
  keep(obj, table) {
    const tio = this.m.dwg_object_to_object_tio(obj);
    if (!tio) return;
    this.names.set(obj, this.text(tio, 'name'));
    this.tables[table].push(obj);
    if (table === 'LAYER') this.handleNames.set(this.handleOf(obj), this.names.get(obj));
  }

  keepApplication(obj) {
    const tio = this.m.dwg_object_to_object_tio(obj);
    if (tio) this.handleNames.set(this.handleOf(obj), this.text(tio, 'name'));
  }
  nameOfHandle(hex) {
    return this.handleNames.get(hex);
  }

  // The block definitions: model space, paper space, then the entries of
  // the block table in their order.
  blockList() {
    const m = this.m;
    const control = m.dwg_block_control(this.data);
    const list = [];
    const add = (obj, place, space) => {
      if (!obj || list.some((b) => b.obj === obj)) return;
      const block = { obj, space, name: this.blockName(obj, place) };
      this.names.set(obj, block.name);
      list.push(block);
    };
    add(m.dwg_model_space_object(this.data), -1, 'model');
    add(m.dwg_paper_space_object(this.data), -1, 'paper');
    if (!control) return list;
    const count = this.number(control, 'num_entries');
    const entries = this.field(control, 'entries');
    if (!entries || count <= 0) return list;
    const refs = m.dwg_ptr_to_object_ref_ptr_array(entries, count);
    for (let i = 0; i < count; ++i) add(this.objectOf(refs[i]), i, 'block');
    return list;
  }
  // A block's name: its BLOCK entity's where that is the full form of the
  // table entry's name; an anonymous one numbered by its place otherwise.
  blockName(obj, place) {
    const tio = this.m.dwg_object_to_object_tio(obj);
    const header = this.text(tio, 'name');
    const blockObj = this.objectOf(this.field(tio, 'block_entity'));
    const full = blockObj ? this.text(this.m.dwg_object_to_entity_tio(blockObj), 'name') : '';
    const headerText = textOf(header);
    if (full.length > 0 && textOf(full).startsWith(headerText)) return full;
    if (kAnonymous.test(headerText) && place >= 0) return headerText + String(place);
    return header;
  }

  // The entities a block owns, and (subentities) a POLYLINE's vertices, in order.
  *owned(obj) {
    const m = this.m;
    const seen = new Set();
    for (let e = m.get_first_owned_entity(obj); e && !seen.has(e); e = m.get_next_owned_entity(obj, e)) {
      seen.add(e);
      yield e;
    }
  }
  // An INSERT's attributes (from its entity data).
  attributes(tio) {
    const list = this.m.dwg_entity_insert_get_attribs(tio);
    return list && Array.isArray(list.data) ? list.data.filter((p) => p) : [];
  }
  *subentities(obj) {
    const m = this.m;
    const seen = new Set();
    for (let e = m.get_first_owned_subentity(obj); e && !seen.has(e); e = m.get_next_owned_subentity(obj, e)) {
      seen.add(e);
      yield e;
    }
  }
}
