// The entities of the work file, one writer per kind the DXF import reads
// (lines, arcs, circles, points, polylines, faces, texts, inserts with their
// attributes, ellipses, splines, construction lines, multilines, leaders
// and the seven dimension kinds), in the groups and units of an AC1015 DXF.
// Other kinds are left out (the import does not read them) and counted. An
// entity with a value no DXF can carry is dropped whole and counted.
import { BadValue } from './dxf_out.mjs';
import { T, V, dxfWeight } from './drawing.mjs';
import { writeXdata } from './xdata.mjs';

const kDegrees = 180 / Math.PI;
const kColorByLayer = 256;
// Line type flags of an entity: 0 by layer, 1 by block, 2 continuous, 3 its own.
const kLtypeByBlock = 1;
const kLtypeContinuous = 2;
const kLtypeOwn = 3;

function isDefaultExtrusion(e) {
  return !e || (e.x === 0 && e.y === 0 && (e.z === 1 || e.z === 0));
}

// ---------------------------------------------------------------- per kind

function extrusion(w, tio, field = 'extrusion') {
  const e = w.dwg.field(tio, field);
  if (!isDefaultExtrusion(e)) w.out.point(210, e);
}

function thickness(w, tio) {
  const t = w.dwg.number(tio, 'thickness');
  if (t !== 0) w.out.real(39, t);
}

function line(w, tio) {
  w.out.point(10, w.dwg.point(tio, 'start'));
  w.out.point(11, w.dwg.point(tio, 'end'));
  thickness(w, tio);
  extrusion(w, tio);
}

function point(w, tio) {
  const d = w.dwg;
  w.out.real(10, d.number(tio, 'x'));
  w.out.real(20, d.number(tio, 'y'));
  w.out.real(30, d.number(tio, 'z'));
  thickness(w, tio);
  extrusion(w, tio);
  const angle = d.number(tio, 'x_ang');
  if (angle !== 0) w.out.real(50, angle * kDegrees);
}

function circle(w, tio) {
  w.out.point(10, w.dwg.point(tio, 'center'));
  w.out.real(40, w.dwg.number(tio, 'radius'));
  thickness(w, tio);
  extrusion(w, tio);
}

function arc(w, tio) {
  circle(w, tio);
  w.out.real(50, w.dwg.number(tio, 'start_angle') * kDegrees);
  w.out.real(51, w.dwg.number(tio, 'end_angle') * kDegrees);
}

function ellipse(w, tio) {
  const d = w.dwg;
  w.out.point(10, d.point(tio, 'center'));
  w.out.point(11, d.point(tio, 'sm_axis'));
  extrusion(w, tio);
  w.out.real(40, d.number(tio, 'axis_ratio'));
  w.out.real(41, d.number(tio, 'start_angle'));
  w.out.real(42, d.number(tio, 'end_angle', 2 * Math.PI));
}

// SOLID and TRACE: four corners in the plane of their elevation.
function solid(w, tio) {
  const d = w.dwg;
  const z = d.number(tio, 'elevation');
  for (let i = 0; i < 4; ++i) {
    const c = d.point(tio, `corner${i + 1}`);
    w.out.point(10 + i, { x: c.x, y: c.y, z });
  }
  thickness(w, tio);
  extrusion(w, tio);
}

function face3d(w, tio) {
  const d = w.dwg;
  for (let i = 0; i < 4; ++i) w.out.point(10 + i, d.point(tio, `corner${i + 1}`));
  const invisible = d.number(tio, 'invis_flags');
  if (invisible !== 0) w.out.integer(70, invisible);
}

function ray(w, tio) {
  w.out.point(10, w.dwg.point(tio, 'point'));
  w.out.point(11, w.dwg.point(tio, 'vector'));
}

// TEXT, and the text part of ATTRIB (whose vertical alignment is group 74).
function textBody(w, tio, verticalCode) {
  const d = w.dwg;
  const at = d.point(tio, 'ins_pt');
  const z = d.number(tio, 'elevation');
  w.out.point(10, { x: at.x, y: at.y, z });
  w.out.real(40, d.number(tio, 'height'));
  w.out.text(1, d.text(tio, 'text_value'));
  const rotation = d.number(tio, 'rotation');
  if (rotation !== 0) w.out.real(50, rotation * kDegrees);
  const width = d.number(tio, 'width_factor', 1);
  if (width !== 1) w.out.real(41, width);
  const oblique = d.number(tio, 'oblique_angle');
  if (oblique !== 0) w.out.real(51, oblique * kDegrees);
  w.out.text(7, d.refName(tio, 'style') || 'STANDARD');
  const generation = d.number(tio, 'generation');
  if (generation !== 0) w.out.integer(71, generation);
  const horizontal = d.number(tio, 'horiz_alignment');
  const vertical = d.number(tio, 'vert_alignment');
  if (horizontal !== 0) w.out.integer(72, horizontal);
  if (horizontal !== 0 || vertical !== 0) {
    const to = d.point(tio, 'alignment_pt');
    w.out.point(11, { x: to.x, y: to.y, z });
  }
  extrusion(w, tio);
  if (vertical !== 0) w.out.integer(verticalCode, vertical);
}

function text(w, tio) {
  textBody(w, tio, 73);
}

function attrib(w, tio) {
  const d = w.dwg;
  textBody(w, tio, 74);
  w.out.text(2, d.text(tio, 'tag'));
  w.out.integer(70, d.number(tio, 'flags'));
  const length = d.number(tio, 'field_length');
  if (length !== 0) w.out.integer(73, length);
}

function mtext(w, tio) {
  const d = w.dwg;
  w.out.point(10, d.point(tio, 'ins_pt'));
  w.out.real(40, d.number(tio, 'text_height'));
  w.out.real(41, d.number(tio, 'rect_width'));
  w.out.integer(71, d.number(tio, 'attachment', 1));
  w.out.integer(72, d.number(tio, 'flow_dir', 1));
  w.out.longText(1, 3, d.text(tio, 'text'));
  w.out.text(7, d.refName(tio, 'style') || 'STANDARD');
  extrusion(w, tio);
  w.out.point(11, d.point(tio, 'x_axis_dir'));
  if (d.version < V.R2000) return; // line spacing came with DWG 2000
  w.out.integer(73, d.number(tio, 'linespace_style', 1));
  w.out.real(44, d.number(tio, 'linespace_factor', 1));
}

function insert(w, tio, obj, minsert) {
  const d = w.dwg;
  const attribs = d.number(tio, 'has_attribs') !== 0;
  if (attribs) w.out.integer(66, 1);
  w.out.text(2, d.refName(tio, 'block_header'));
  w.out.point(10, d.point(tio, 'ins_pt'));
  const s = d.point(tio, 'scale');
  if (s.x !== 1) w.out.real(41, s.x);
  if (s.y !== 1) w.out.real(42, s.y);
  if (s.z !== 1) w.out.real(43, s.z);
  const rotation = d.number(tio, 'rotation');
  if (rotation !== 0) w.out.real(50, rotation * kDegrees);
  if (minsert) {
    w.out.integer(70, d.number(tio, 'num_cols', 1));
    w.out.integer(71, d.number(tio, 'num_rows', 1));
    w.out.real(44, d.number(tio, 'col_spacing'));
    w.out.real(45, d.number(tio, 'row_spacing'));
  }
  extrusion(w, tio);
  if (attribs) w.chain(obj, T.ATTRIB, w.dwg.attributes(tio));
}

// The POLYLINE kinds: flags as DXF has them, then the vertices and SEQEND.
const kPolylineFlags = { [T.POLYLINE_3D]: 8, [T.POLYLINE_MESH]: 16, [T.POLYLINE_PFACE]: 64 };
const kVertexFlags = { [T.VERTEX_3D]: 32, [T.VERTEX_MESH]: 64, [T.VERTEX_PFACE]: 192, [T.VERTEX_PFACE_FACE]: 128 };

function polyline(w, tio, obj, type) {
  const d = w.dwg;
  w.out.integer(66, 1);
  w.out.point(10, { x: 0, y: 0, z: type === T.POLYLINE_2D ? d.number(tio, 'elevation') : 0 });
  thickness(w, tio);
  w.out.integer(70, (d.number(tio, 'flag') & ~(8 | 16 | 64)) | (kPolylineFlags[type] ?? 0));
  if (type === T.POLYLINE_2D) {
    const start = d.number(tio, 'start_width');
    const end = d.number(tio, 'end_width');
    if (start !== 0) w.out.real(40, start);
    if (end !== 0) w.out.real(41, end);
  }
  if (type === T.POLYLINE_PFACE) {
    w.out.integer(71, d.number(tio, 'numverts'));
    w.out.integer(72, d.number(tio, 'numfaces'));
  } else if (type === T.POLYLINE_MESH) {
    w.out.integer(71, d.number(tio, 'num_m_verts'));
    w.out.integer(72, d.number(tio, 'num_n_verts'));
  }
  const curve = d.number(tio, 'curve_type');
  if (curve !== 0) w.out.integer(75, curve);
  extrusion(w, tio);
  w.chain(obj, -1, w.dwg.subentities(obj));
}

function vertex(w, tio, obj, type) {
  const d = w.dwg;
  if (type === T.VERTEX_PFACE_FACE) {
    w.out.point(10, { x: 0, y: 0, z: 0 });
    w.out.integer(70, kVertexFlags[type]);
    faceCorners(d, tio).forEach((v, i) => {
      if (v !== 0) w.out.integer(71 + i, v);
    });
    return;
  }
  w.out.point(10, d.point(tio, 'point'));
  if (type === T.VERTEX_2D) {
    const start = d.number(tio, 'start_width');
    const end = d.number(tio, 'end_width');
    if (start !== 0) w.out.real(40, start);
    if (end !== 0) w.out.real(41, end);
    const bulge = d.number(tio, 'bulge');
    if (bulge !== 0) w.out.real(42, bulge);
  }
  w.out.integer(70, (d.number(tio, 'flag') & 0xff) | (kVertexFlags[type] ?? 0));
  if (type === T.VERTEX_2D && d.number(tio, 'flag') & 2) w.out.real(50, d.number(tio, 'tangent_dir') * kDegrees);
}

// The four vertex numbers of a face record (negative: the edge after it is
// invisible). The dynamic API does not give this array, so it is read from
// the record itself, after its owner pointer and its flag byte, as the
// pinned LibreDWG build lays it out; the flag byte is checked first.
const kFaceFlagAt = 4;
const kFaceCornersAt = 6;

function faceCorners(d, tio) {
  const m = d.m;
  if (m.HEAPU8[tio + kFaceFlagAt] !== (d.number(tio, 'flag') & 0xff)) throw new BadValue('face record not as expected');
  return m.dwg_ptr_to_int16_t_array(tio + kFaceCornersAt, 4);
}

// LibreDWG's LWPOLYLINE flag bits: 512 closed, 256 continuous line type.
function lwpolyline(w, tio) {
  const d = w.dwg;
  const m = d.m;
  const n = d.number(tio, 'num_points');
  const flag = d.number(tio, 'flag');
  w.out.integer(90, n);
  w.out.integer(70, (flag & 512 ? 1 : 0) | (flag & 256 ? 128 : 0));
  const width = d.number(tio, 'const_width');
  if (width !== 0) w.out.real(43, width);
  const elevation = d.number(tio, 'elevation');
  if (elevation !== 0) w.out.real(38, elevation);
  thickness(w, tio);
  const points = n > 0 ? m.dwg_ptr_to_point2d_array(d.field(tio, 'points'), n) : [];
  const nb = d.number(tio, 'num_bulges');
  const bulges = nb > 0 ? m.dwg_ptr_to_double_array(d.field(tio, 'bulges'), nb) : [];
  const nw = d.number(tio, 'num_widths');
  const widths = nw > 0 ? m.dwg_ptr_to_double_array(d.field(tio, 'widths'), 2 * nw) : [];
  for (let i = 0; i < n; ++i) {
    w.out.real(10, points[i].x);
    w.out.real(20, points[i].y);
    if (i < nw && (widths[2 * i] !== 0 || widths[2 * i + 1] !== 0)) {
      w.out.real(40, widths[2 * i]);
      w.out.real(41, widths[2 * i + 1]);
    }
    if (i < nb && bulges[i] !== 0) w.out.real(42, bulges[i]);
  }
  extrusion(w, tio);
}

function spline(w, tio) {
  const d = w.dwg;
  const m = d.m;
  const nk = d.number(tio, 'num_knots');
  const nc = d.number(tio, 'num_ctrl_pts');
  const nf = d.number(tio, 'num_fit_pts');
  w.out.integer(70, d.number(tio, 'flag')); // LibreDWG keeps the DXF flags here (splineflags is the DWG's own)
  w.out.integer(71, d.number(tio, 'degree'));
  w.out.integer(72, nk);
  w.out.integer(73, nc);
  w.out.integer(74, nf);
  w.out.real(42, d.number(tio, 'knot_tol'));
  w.out.real(43, d.number(tio, 'ctrl_tol'));
  if (nf > 0) w.out.real(44, d.number(tio, 'fit_tol'));
  const begin = d.field(tio, 'beg_tan_vec');
  const end = d.field(tio, 'end_tan_vec');
  if (begin && (begin.x !== 0 || begin.y !== 0 || begin.z !== 0)) w.out.point(12, begin);
  if (end && (end.x !== 0 || end.y !== 0 || end.z !== 0)) w.out.point(13, end);
  const knots = nk > 0 ? m.dwg_ptr_to_double_array(d.field(tio, 'knots'), nk) : [];
  for (const k of knots) w.out.real(40, k);
  const control = nc > 0 ? m.dwg_ptr_to_point4d_array(d.field(tio, 'ctrl_pts'), nc) : [];
  const weighted = d.number(tio, 'weighted') !== 0 || d.number(tio, 'rational') !== 0;
  if (weighted) for (const c of control) w.out.real(41, c.w);
  for (const c of control) w.out.point(10, c);
  const fit = nf > 0 ? m.dwg_ptr_to_point3d_array(d.field(tio, 'fit_pts'), nf) : [];
  for (const f of fit) w.out.point(11, f);
}

function mline(w, tio) {
  const d = w.dwg;
  const m = d.m;
  const style = d.objectOf(d.field(tio, 'mlinestyle'));
  w.out.text(2, style ? (d.names.get(style) ?? 'STANDARD') : 'STANDARD');
  if (style) w.out.plain(340, d.handleOf(style));
  w.out.real(40, d.number(tio, 'scale', 1));
  w.out.integer(70, d.number(tio, 'justification'));
  w.out.integer(71, d.number(tio, 'flags'));
  const nv = d.number(tio, 'num_verts');
  const nl = d.number(tio, 'num_lines');
  w.out.integer(72, nv);
  w.out.integer(73, nl);
  w.out.point(10, d.point(tio, 'base_point'));
  extrusion(w, tio);
  const verts = nv > 0 ? m.dwg_ptr_to_mline_vertex_array(d.field(tio, 'verts'), nv) : [];
  for (const v of verts) {
    w.out.point(11, v.vertex);
    w.out.point(12, v.vertex_direction ?? v.vertexDirection);
    w.out.point(13, v.miter_direction ?? v.miterDirection);
    for (const l of v.lines ?? []) {
      const segments = l.segparms ?? l.segmentParams ?? [];
      w.out.integer(74, segments.length);
      for (const s of segments) w.out.real(41, s);
      const fills = l.areafillparms ?? l.areaFillParams ?? [];
      w.out.integer(75, fills.length);
      for (const f of fills) w.out.real(42, f);
    }
  }
}

function leader(w, tio) {
  const d = w.dwg;
  const m = d.m;
  const style = d.objectOf(d.field(tio, 'dimstyle'));
  w.out.text(3, style ? (d.names.get(style) ?? 'STANDARD') : 'STANDARD');
  w.out.integer(71, d.version >= V.R2010 ? 1 : d.number(tio, 'arrowhead_on'));
  w.out.integer(72, d.number(tio, 'path_type'));
  w.out.integer(73, d.number(tio, 'annot_type'));
  const n = d.number(tio, 'num_points');
  const points = n > 0 ? m.dwg_ptr_to_point3d_array(d.field(tio, 'points'), n) : [];
  const dir = d.point(tio, 'x_direction');
  const side = points.length > 0 ? hookSide(d, tio, points[points.length - 1], dir) : -1;
  w.out.integer(74, side > 0 ? 1 : 0);
  w.out.integer(75, d.number(tio, 'hookline_on'));
  w.out.real(40, d.number(tio, 'box_height'));
  w.out.real(41, d.number(tio, 'box_width'));
  const path = hookedPath(w, tio, style, points, dir, side);
  w.out.integer(76, path.length);
  for (const p of path) w.out.point(10, p);
  extrusion(w, tio);
  w.out.point(211, d.point(tio, 'x_direction'));
  writeXdata(d, w.out, tio);
}

// From DWG 2010 on LibreDWG reads a LEADER's arrow and hook direction
// flags wrongly (arrow off, hook turned): the arrow is taken as on, as
// nearly every leader has it, and the hook's side from where the
// annotation stands.

// The hook's side along the text direction: -1 before the last point, 1 after it.
function hookSide(d, tio, last, dir) {
  const flagSide = d.number(tio, 'hookline_dir') !== 0 ? 1 : -1;
  if (d.version < V.R2010) return flagSide;
  const note = d.objectOf(d.field(tio, 'associated_annotation'));
  const noteTio = note ? d.tio(note) : 0;
  const at = noteTio ? d.field(noteTio, 'ins_pt') : undefined;
  if (!at || typeof at !== 'object') return flagSide;
  const ahead = (at.x - last.x) * dir.x + (at.y - last.y) * dir.y + ((at.z ?? 0) - (last.z ?? 0)) * dir.z;
  return ahead >= 0 ? -1 : 1;
}

// A leader with a hook line ends, as a DXF carries it, with one more vertex:
// the hook's start, an arrow size of the style before the last point along
// the text's direction (after it when the hook points the other way).
function hookedPath(w, tio, style, points, dir, sign) {
  const d = w.dwg;
  if (points.length < 2 || d.number(tio, 'hookline_on') === 0 || !style) return points;
  const styleTio = d.m.dwg_object_to_object_tio(style);
  const scale = d.number(styleTio, 'DIMSCALE', 1) || 1;
  const size = d.number(styleTio, 'DIMASZ') * scale;
  const length = Math.hypot(dir.x, dir.y, dir.z);
  if (!(size > 0) || !(length > 0)) return points;
  const last = points[points.length - 1];
  const k = (sign * size) / length;
  const hook = { x: last.x + k * dir.x, y: last.y + k * dir.y, z: (last.z ?? 0) + k * dir.z };
  return [...points.slice(0, -1), hook, last];
}

// ---------------------------------------------------------------- dimensions

function dimension(w, tio, obj, type) {
  const d = w.dwg;
  w.out.text(2, d.refName(tio, 'block'));
  const ang2ln = type === T.DIMENSION_ANG2LN;
  // The 2-line angular dimension keeps its DXF point 10 as its last point.
  w.out.point(10, d.point(tio, ang2ln ? 'xline2end_pt' : 'def_pt'));
  const mid = d.point(tio, 'text_midpt');
  w.out.point(11, { x: mid.x, y: mid.y, z: d.number(tio, 'elevation') });
  const clone = d.field(tio, 'clone_ins_pt');
  if (clone && (clone.x !== 0 || clone.y !== 0)) w.out.point(12, { x: clone.x, y: clone.y, z: 0 });
  w.out.integer(70, dimensionFlags(d, tio, type));
  w.out.integer(71, d.number(tio, 'attachment', 5));
  const spacing = d.number(tio, 'lspace_style', 1);
  if (spacing !== 1) w.out.integer(72, spacing);
  const factor = d.number(tio, 'lspace_factor', 1);
  if (factor !== 1) w.out.real(41, factor);
  w.out.real(42, d.number(tio, 'act_measurement'));
  const userText = d.text(tio, 'user_text');
  if (userText.length > 0) w.out.text(1, userText);
  const textRotation = d.number(tio, 'text_rotation');
  if (textRotation !== 0) w.out.real(53, textRotation * kDegrees);
  const horizontal = d.number(tio, 'horiz_dir');
  if (horizontal !== 0) w.out.real(51, horizontal * kDegrees);
  extrusion(w, tio);
  const style = d.objectOf(d.field(tio, 'dimstyle'));
  w.out.text(3, style ? (d.names.get(style) ?? 'STANDARD') : 'STANDARD');
  kDimensionParts[type](w, tio);
  writeXdata(d, w.out, tio);
}

// DXF group 70 of a dimension: LibreDWG's flag but for the bits it takes
// from elsewhere: 128 (text moved by the user) is the inverse of the DWG's
// first flag bit 0, 64 (an ordinate measuring x) the second flag's bit 0.
const kDimTextMoved = 128;
const kDimOrdinateX = 64;

function dimensionFlags(d, tio, type) {
  let flags = d.number(tio, 'flag') & ~(kDimTextMoved | kDimOrdinateX);
  if ((d.number(tio, 'flag1') & 1) === 0) flags |= kDimTextMoved;
  if (type === T.DIMENSION_ORDINATE && d.number(tio, 'flag2') & 1) flags |= kDimOrdinateX;
  return flags;
}

const kDimensionParts = {
  [T.DIMENSION_LINEAR]: (w, tio) => {
    w.out.point(13, w.dwg.point(tio, 'xline1_pt'));
    w.out.point(14, w.dwg.point(tio, 'xline2_pt'));
    const rotation = w.dwg.number(tio, 'dim_rotation');
    if (rotation !== 0) w.out.real(50, rotation * kDegrees);
    const oblique = w.dwg.number(tio, 'oblique_angle');
    if (oblique !== 0) w.out.real(52, oblique * kDegrees);
  },
  [T.DIMENSION_ALIGNED]: (w, tio) => {
    w.out.point(13, w.dwg.point(tio, 'xline1_pt'));
    w.out.point(14, w.dwg.point(tio, 'xline2_pt'));
    const oblique = w.dwg.number(tio, 'oblique_angle');
    if (oblique !== 0) w.out.real(52, oblique * kDegrees);
  },
  [T.DIMENSION_ANG3PT]: (w, tio) => {
    w.out.point(13, w.dwg.point(tio, 'xline1_pt'));
    w.out.point(14, w.dwg.point(tio, 'xline2_pt'));
    w.out.point(15, w.dwg.point(tio, 'center_pt'));
  },
  [T.DIMENSION_ANG2LN]: (w, tio) => {
    w.out.point(13, w.dwg.point(tio, 'xline1start_pt'));
    w.out.point(14, w.dwg.point(tio, 'xline1end_pt'));
    w.out.point(15, w.dwg.point(tio, 'xline2start_pt'));
    const arc = w.dwg.point(tio, 'def_pt');
    w.out.point(16, { x: arc.x, y: arc.y, z: 0 });
  },
  [T.DIMENSION_RADIUS]: (w, tio) => {
    w.out.point(15, w.dwg.point(tio, 'first_arc_pt'));
    w.out.real(40, w.dwg.number(tio, 'leader_len'));
  },
  [T.DIMENSION_DIAMETER]: (w, tio) => {
    w.out.point(15, w.dwg.point(tio, 'first_arc_pt'));
    w.out.real(40, w.dwg.number(tio, 'leader_len'));
  },
  [T.DIMENSION_ORDINATE]: (w, tio) => {
    w.out.point(13, w.dwg.point(tio, 'feature_location_pt'));
    w.out.point(14, w.dwg.point(tio, 'leader_endpt'));
  },
};

// ---------------------------------------------------------------- the table

const kKinds = new Map([
  [T.LINE, ['LINE', line]],
  [T.POINT, ['POINT', point]],
  [T.CIRCLE, ['CIRCLE', circle]],
  [T.ARC, ['ARC', arc]],
  [T.ELLIPSE, ['ELLIPSE', ellipse]],
  [T.SOLID, ['SOLID', solid]],
  [T.TRACE, ['TRACE', solid]],
  [T.FACE3D, ['3DFACE', face3d]],
  [T.RAY, ['RAY', ray]],
  [T.XLINE, ['XLINE', ray]],
  [T.TEXT, ['TEXT', text]],
  [T.ATTRIB, ['ATTRIB', attrib]],
  [T.MTEXT, ['MTEXT', mtext]],
  [T.INSERT, ['INSERT', (w, tio, obj) => insert(w, tio, obj, false)]],
  [T.MINSERT, ['INSERT', (w, tio, obj) => insert(w, tio, obj, true)]],
  [T.POLYLINE_2D, ['POLYLINE', polyline]],
  [T.POLYLINE_3D, ['POLYLINE', polyline]],
  [T.POLYLINE_PFACE, ['POLYLINE', polyline]],
  [T.POLYLINE_MESH, ['POLYLINE', polyline]],
  [T.VERTEX_2D, ['VERTEX', vertex]],
  [T.VERTEX_3D, ['VERTEX', vertex]],
  [T.VERTEX_MESH, ['VERTEX', vertex]],
  [T.VERTEX_PFACE, ['VERTEX', vertex]],
  [T.VERTEX_PFACE_FACE, ['VERTEX', vertex]],
  [T.LWPOLYLINE, ['LWPOLYLINE', lwpolyline]],
  [T.SPLINE, ['SPLINE', spline]],
  [T.MLINE, ['MLINE', mline]],
  [T.LEADER, ['LEADER', leader]],
  [T.DIMENSION_LINEAR, ['DIMENSION', dimension]],
  [T.DIMENSION_ALIGNED, ['DIMENSION', dimension]],
  [T.DIMENSION_ANG3PT, ['DIMENSION', dimension]],
  [T.DIMENSION_ANG2LN, ['DIMENSION', dimension]],
  [T.DIMENSION_RADIUS, ['DIMENSION', dimension]],
  [T.DIMENSION_DIAMETER, ['DIMENSION', dimension]],
  [T.DIMENSION_ORDINATE, ['DIMENSION', dimension]],
]);
// Kinds that stand only inside another entity.
const kChained = new Set([
  T.ATTRIB, T.VERTEX_2D, T.VERTEX_3D, T.VERTEX_MESH, T.VERTEX_PFACE, T.VERTEX_PFACE_FACE, T.SEQEND,
]);

export class EntityWriter {
  constructor(dwg, out, tally) {
    this.dwg = dwg;
    this.out = out;
    this.tally = tally; // { skipped: Map(kind name -> count), bad: count }
    this.paper = false;
    this.layer = '0';
  }

  // Every entity a block (or a space) owns.
  writeOwned(blockObj, paper) {
    this.paper = paper;
    const m = this.dwg.m;
    for (const obj of this.dwg.owned(blockObj)) {
      const type = m.dwg_object_get_fixedtype(obj);
      if (kChained.has(type)) continue;
      this.writeOne(obj, type);
    }
  }

  writeOne(obj, type) {
    const kind = kKinds.get(type);
    if (!kind) {
      if (type !== T.BLOCK && type !== T.ENDBLK) this.skip(this.dwg.m.dwg_object_get_dxfname(obj));
      return;
    }
    const mark = this.out.mark();
    try {
      const tio = this.dwg.m.dwg_object_to_entity_tio(obj);
      if (!tio) throw new BadValue('no entity data');
      this.out.plain(0, kind[0]);
      this.common(obj);
      kind[1](this, tio, obj, type);
    } catch (e) {
      if (!(e instanceof BadValue) && !(e instanceof WebAssembly.RuntimeError) && !(e instanceof TypeError)) throw e;
      this.out.rewind(mark);
      this.tally.bad++;
    }
  }

  // The attributes or vertices of `obj` (from `subs`), then SEQEND.
  chain(obj, wanted, subs) {
    const m = this.dwg.m;
    for (const sub of subs) {
      const type = m.dwg_object_get_fixedtype(sub);
      if (type === T.SEQEND) continue;
      if (wanted >= 0 && type !== wanted) continue;
      const kind = kKinds.get(type);
      if (!kind) continue;
      const tio = m.dwg_object_to_entity_tio(sub);
      this.out.plain(0, kind[0]);
      this.common(sub);
      kind[1](this, tio, sub, type);
    }
    this.out.plain(0, 'SEQEND');
    this.out.text(8, this.layer);
  }

  skip(name) {
    this.tally.skipped.set(name, (this.tally.skipped.get(name) ?? 0) + 1);
  }

  // Handle, space, layer, line type, colour and line weight.
  common(obj) {
    const d = this.dwg;
    const m = d.m;
    const ent = m.dwg_object_to_entity(obj);
    this.out.plain(5, d.handleOf(obj));
    if (this.paper) this.out.integer(67, 1);
    const layerRef = m.dwg_object_entity_get_layer_object_ref(ent);
    this.layer = (layerRef && layerRef.obj && d.names.get(layerRef.obj)) || '0';
    this.out.text(8, this.layer);
    const ltype = this.lineType(ent);
    if (ltype) this.out.text(6, ltype);
    const color = d.colorIndex(m.dwg_object_entity_get_color_object(ent));
    if (color !== kColorByLayer) this.out.integer(62, color);
    if (d.version < V.R2000) return; // line weights came with DWG 2000
    const weight = dxfWeight(m.dwg_object_entity_get_line_weight(ent));
    if (weight !== -1) this.out.integer(370, weight);
  }

  lineType(ent) {
    const d = this.dwg;
    const m = d.m;
    const flags = m.dwg_object_entity_get_ltype_flags(ent);
    if (flags === kLtypeByBlock) return 'BYBLOCK';
    if (flags === kLtypeContinuous) return 'CONTINUOUS';
    if (flags !== kLtypeOwn) return '';
    const ref = m.dwg_object_entity_get_ltype_object_ref(ent);
    const name = ref && ref.obj ? d.names.get(ref.obj) : undefined;
    if (name === undefined) return '';
    const plain = typeof name === 'string' ? name : String.fromCharCode(...name);
    return plain.toUpperCase() === 'BYLAYER' ? '' : name;
  }
}
