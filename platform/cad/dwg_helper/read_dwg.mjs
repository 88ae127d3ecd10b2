// Reads drawing files with LibreDWG's WebAssembly build and prints each drawing as DXF text,
// for cadhost, which reads it with its own DXF reader.
//
//   node read_dwg.mjs FILE          one drawing on standard output; exit status 0 when it was
//                                   read, 2 for a file that is not a readable drawing (the
//                                   reason on standard error), 1 for anything else
//   node read_dwg.mjs --serve       a warm helper: reads requests from standard input, one a
//                                   line (the file's path as a JSON string), and answers each
//                                   with a line "STATUS LENGTH" (the statuses above) followed
//                                   by LENGTH bytes: the DXF text, or the reason. Ends at the
//                                   end of its input.
//   node read_dwg.mjs --list FILE   the library's own listing of the drawing's model space:
//                                   "KIND COUNT" lines, kinds as the library names them
//
// Every file gets a fresh instance of the WebAssembly module (compiled once), so that one
// file's state cannot leak into the next.
//
// Texts: drawings before the 2007 release hold their texts in the drawing's code page. They
// are printed as those bytes, with the code page in $DWGCODEPAGE, so that the host decodes
// them; a character outside the code page is printed as "\U+XXXX". Later drawings hold
// Unicode and are printed as UTF-8.
//
// Kinds the host's DXF reader has not are printed under their own name with the marker group
// 1001 "CADHOST_SHAPE", their drawn shape as strokes (90: points, 70: closed, then 10/20/30
// per point) and, where the drawing keeps their picture in a block, that block's name (2).

import { readFileSync } from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import v8 from 'node:v8';
import vm from 'node:vm';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmFile = path.join(here, 'node_modules', '@mlightcad', 'libredwg-web', 'wasm', 'libredwg-web.wasm');

// The library reports through the console; standard output carries only drawings.
let errorCode = 0;
console.log = (...args) => process.stderr.write(args.join(' ') + '\n');
console.info = console.log;
console.debug = console.log;
console.warn = (...args) => {
  const text = args.join(' ');
  const m = /error code:\s*(\d+)/.exec(text);
  if (m) errorCode = Number(m[1]);
  process.stderr.write(text + '\n');
};

let libraryModule = null;
let compiled = null;

async function freshLibrary() {
  if (!libraryModule) libraryModule = await import('@mlightcad/libredwg-web');
  if (!compiled) compiled = await WebAssembly.compile(readFileSync(wasmFile));
  const { createModule, LibreDwg } = libraryModule;
  const wasmInstance = await createModule({
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(compiled, imports);
      receive(instance, compiled);
      return instance.exports;
    },
  });
  // Not LibreDwg.create: that keeps one instance for the whole process.
  const lib = new LibreDwg(wasmInstance);
  // What the host does not read is not converted: extended data and dictionaries' contents.
  lib.dwg_object_entity_get_xdata = () => [];
  lib.dwg_object_xrecord_get_xdata = () => [];
  lib.dwg_object_dictionary_get_texts = () => [];
  return { lib, library: libraryModule };
}

// ---- output -------------------------------------------------------------------------------

// Windows code pages of the library's code page numbers (the drawing's $DWGCODEPAGE).
const CODE_PAGES = {
  2: 28591, 3: 28592, 4: 28593, 5: 28594, 6: 28595, 7: 28596, 8: 28597, 9: 28598, 10: 28599,
  11: 437, 12: 850, 13: 852, 14: 855, 15: 857, 16: 860, 17: 861, 18: 863, 19: 864, 20: 865,
  21: 869, 22: 932, 23: 10000, 24: 950, 25: 949, 26: 1361, 27: 866, 28: 1250, 29: 1251, 30: 1252,
  31: 936, 32: 1253, 33: 1254, 34: 1255, 35: 1256, 36: 1257, 37: 874, 38: 932, 39: 936, 40: 949,
  41: 950, 42: 1361, 44: 1258,
};

class Writer {
  constructor() {
    this.parts = [];
  }
  g(code, value) {
    let s;
    if (typeof value === 'string') s = value;
    else if (typeof value === 'number') s = Number.isFinite(value) ? String(value) : '0';
    else if (typeof value === 'bigint') s = value.toString();
    else s = value == null ? '' : typeof value === 'object' ? '' : String(value);
    // A value never spans lines.
    this.parts.push(String(code), s.replace(/[\r\n]/g, ' '));
  }
  // Texts held as the drawing's bytes (one character a byte) stay bytes; anything wider is
  // escaped, as DXF does for characters its code page lacks.
  bytes(binary) {
    const text = this.parts.join('\n') + '\n';
    if (!binary) return Buffer.from(text, 'utf8');
    const escaped = text.replace(/[^\x00-\xff]/gu, (c) => {
      const cp = c.codePointAt(0);
      return cp > 0xffff ? '?' : '\\U+' + cp.toString(16).toUpperCase().padStart(4, '0');
    });
    return Buffer.from(escaped, 'latin1');
  }
}

const num = (v) => (typeof v === 'bigint' ? Number(v) : Number.isFinite(Number(v)) ? Number(v) : 0);
const deg = (rad) => (num(rad) * 180) / Math.PI;
// A text field: a string, or (where the library hands one over) an object holding it.
const str = (v) => {
  if (typeof v === 'string') return v;
  if (v && typeof v === 'object') {
    for (const k of ['text', 'value', 'data']) if (typeof v[k] === 'string') return v[k];
  }
  return v == null || typeof v === 'object' ? '' : String(v);
};

function makeDrawing(w, ctx) {
  const g = (code, value) => w.g(code, value);
  const pt = (code, p) => {
    g(code, num(p?.x));
    g(code + 10, num(p?.y));
    g(code + 20, num(p?.z));
  };
  const normal = (n) => {
    if (n && (num(n.x) !== 0 || num(n.y) !== 0 || num(n.z) !== 0)) pt(210, n);
  };

  function common(e, type, paper) {
    g(0, type);
    g(8, str(e.layer) || '0');
    if (paper) g(67, 1);
    const lt = str(e.lineType);
    if (lt && !/^bylayer$/i.test(lt)) g(6, lt);
    const c = num(e.colorIndex);
    if (c >= 0 && c <= 256) g(62, c);
    const s = num(e.lineTypeScale);
    if (s > 0 && s !== 1) g(48, s);
    if (e.isVisible === false) g(60, 1);
  }

  // The text's placement: its first point, or for aligned and fitted texts and those not
  // left-aligned, its second point where the drawing keeps one.
  function textBody(e, t, fallbackText) {
    const halign = num(t.halign), valign = num(t.valign);
    const second = t.endPoint ?? t.alignmentPoint ?? e.alignmentPoint;
    const useSecond = (halign !== 0 || valign !== 0) && second && (num(second.x) !== 0 || num(second.y) !== 0);
    pt(10, t.startPoint);
    g(40, num(t.textHeight) || 2.5);
    g(1, str(t.text ?? fallbackText));
    if (num(t.rotation)) g(50, deg(t.rotation));
    if (num(t.xScale) > 0 && num(t.xScale) !== 1) g(41, num(t.xScale));
    const style = str(t.styleName);
    if (style) g(7, style);
    if (useSecond) {
      g(72, halign);
      pt(11, second);
      // Attributes and their definitions keep the vertical mode in 74 (73 is their length).
      if (valign) g(e.type === 'TEXT' ? 73 : 74, valign);
    }
    normal(t.extrusionDirection);
  }

  // A kind the host's reader has not: its name, the marker, its strokes and its block.
  function shape(e, type, paper, strokes, block, extra = []) {
    common(e, String(type || 'UNKNOWN').replace(/\s/g, '_'), paper);
    for (const [code, value] of extra) g(code, value);
    g(1001, 'CADHOST_SHAPE');
    if (block) g(2, block);
    for (const s of strokes || []) {
      const pts = (s.points || []).filter((p) => p && Number.isFinite(num(p.x)) && Number.isFinite(num(p.y)));
      if (!pts.length) continue;
      g(90, pts.length);
      g(70, s.closed ? 1 : 0);
      for (const p of pts) pt(10, p);
    }
  }

  const add = (a, b, k = 1) => ({ x: num(a.x) + k * num(b.x), y: num(a.y) + k * num(b.y), z: num(a.z) + k * num(b.z) });

  function entity(e, paper) {
    switch (e.type) {
      case 'LINE':
        common(e, 'LINE', paper);
        pt(10, e.startPoint);
        pt(11, e.endPoint);
        return;
      case 'CIRCLE':
        common(e, 'CIRCLE', paper);
        pt(10, e.center);
        g(40, num(e.radius));
        normal(e.extrusionDirection);
        return;
      case 'ARC':
        common(e, 'ARC', paper);
        pt(10, e.center);
        g(40, num(e.radius));
        g(50, deg(e.startAngle));
        g(51, deg(e.endAngle));
        normal(e.extrusionDirection);
        return;
      case 'ELLIPSE':
        common(e, 'ELLIPSE', paper);
        pt(10, e.center);
        pt(11, e.majorAxisEndPoint);
        g(40, num(e.axisRatio) || 1);
        g(41, num(e.startAngle));
        g(42, num(e.endAngle) || 2 * Math.PI);
        normal(e.extrusionDirection);
        return;
      case 'POINT':
        common(e, 'POINT', paper);
        pt(10, e.position);
        return;
      case 'LWPOLYLINE':
        common(e, 'LWPOLYLINE', paper);
        g(90, (e.vertices || []).length);
        // The drawing file marks a closed polyline with 512 (DXF with 1).
        g(70, num(e.flag) & 512 ? 1 : 0);
        if (num(e.elevation)) g(38, num(e.elevation));
        if (num(e.constantWidth)) g(43, num(e.constantWidth));
        for (const v of e.vertices || []) {
          g(10, num(v.x));
          g(20, num(v.y));
          if (num(v.startWidth) || num(v.endWidth)) {
            g(40, num(v.startWidth));
            g(41, num(v.endWidth));
          }
          if (num(v.bulge)) g(42, num(v.bulge));
        }
        normal(e.extrusionDirection);
        return;
      case 'POLYLINE2D':
      case 'POLYLINE3D':
        common(e, 'POLYLINE', paper);
        g(66, 1);
        g(70, (num(e.flag) & 1) | (e.type === 'POLYLINE3D' ? 8 : 0));
        pt(10, { x: 0, y: 0, z: num(e.elevation) });
        normal(e.extrusionDirection);
        for (const v of e.vertices || []) {
          g(0, 'VERTEX');
          g(8, str(e.layer) || '0');
          pt(10, v);
          if (num(v.startWidth) || num(v.endWidth)) {
            g(40, num(v.startWidth));
            g(41, num(v.endWidth));
          }
          if (num(v.bulge)) g(42, num(v.bulge));
          g(70, num(v.flag) & ~(16 | 64 | 128));
        }
        g(0, 'SEQEND');
        g(8, str(e.layer) || '0');
        return;
      case 'TEXT':
        common(e, 'TEXT', paper);
        textBody(e, e, e.text);
        return;
      case 'MTEXT':
        common(e, 'MTEXT', paper);
        pt(10, e.insertionPoint);
        g(40, num(e.textHeight) || 2.5);
        g(41, num(e.rectWidth));
        if (e.direction) pt(11, e.direction);
        if (str(e.styleName)) g(7, str(e.styleName));
        g(1, str(e.text));
        return;
      case 'ATTDEF': {
        common(e, 'ATTDEF', paper);
        const t = e.text && typeof e.text === 'object' ? e.text : e;
        textBody(e, t, ctx.defaults.get(e.handle) ?? '');
        g(3, str(e.prompt));
        g(2, str(e.tag));
        g(70, num(e.flags) & 3);
        if (num(e.fieldLength)) g(73, num(e.fieldLength));
        return;
      }
      case 'INSERT': {
        const name = str(e.name) || ctx.insertNames.get(e.handle) || '';
        if (!name || !ctx.blocks.has(name.toUpperCase())) {
          // The oldest releases keep their blocks in a way the library does not read: the
          // reference is kept, but cannot be drawn.
          shape(e, 'INSERT', paper, [{ points: [e.insertionPoint || {}] }]);
          return;
        }
        common(e, 'INSERT', paper);
        const attribs = e.attribs || [];
        if (attribs.length) g(66, 1);
        g(2, name);
        pt(10, e.insertionPoint);
        g(41, num(e.xScale) || 1);
        g(42, num(e.yScale) || 1);
        g(43, num(e.zScale) || 1);
        if (num(e.rotation)) g(50, deg(e.rotation));
        normal(e.extrusionDirection);
        if (attribs.length) {
          for (const a of attribs) {
            common(a, 'ATTRIB', paper);
            const t = a.text && typeof a.text === 'object' ? a.text : a;
            textBody(a, t, '');
            g(2, str(a.tag));
            g(70, num(a.flags) & 1);
          }
          g(0, 'SEQEND');
          g(8, str(e.layer) || '0');
        }
        return;
      }
      case 'SOLID':
      case 'TRACE':
      case '3DFACE':
        common(e, e.type === 'TRACE' ? 'SOLID' : e.type, paper);
        pt(10, e.corner1);
        pt(11, e.corner2);
        pt(12, e.corner3);
        pt(13, e.corner4 || e.corner3);
        if (e.type !== '3DFACE') normal(e.extrusionDirection);
        return;
      case 'HATCH':
        hatch(e, paper);
        return;
      case 'DIMENSION': {
        const kind = num(e.dimensionType) & 7;
        if (kind !== 0 && kind !== 1) {
          // Angular, radial, diameter and ordinate dimensions: the drawing keeps their picture.
          shape(e, 'DIMENSION', paper, [], str(e.name), [[70, kind]]);
          return;
        }
        common(e, 'DIMENSION', paper);
        if (str(e.name)) g(2, str(e.name));
        pt(10, e.definitionPoint);
        pt(11, e.textPoint);
        g(70, kind);
        g(1, str(e.text));
        if (str(e.styleName)) g(3, str(e.styleName));
        pt(13, e.subDefinitionPoint1);
        pt(14, e.subDefinitionPoint2);
        g(50, deg(e.rotationAngle));
        normal(e.extrusionDirection);
        return;
      }
      default:
        shape(e, e.type, paper, strokesOf(e), blockOf(e));
    }
  }

  function hatch(e, paper) {
    common(e, 'HATCH', paper);
    pt(10, { x: 0, y: 0, z: num(e.elevationPoint?.z ?? e.elevation) });
    normal(e.extrusionDirection);
    g(2, str(e.patternName) || 'SOLID');
    g(70, num(e.solidFill) ? 1 : 0);
    g(71, 0);
    const paths = e.boundaryPaths || [];
    g(91, paths.length);
    for (const p of paths) {
      const flag = num(p.boundaryPathTypeFlag);
      g(92, flag);
      if (flag & 2) {
        const verts = p.vertices || [];
        g(72, num(p.hasBulge) ? 1 : 0);
        g(73, num(p.isClosed) ? 1 : 0);
        g(93, verts.length);
        for (const v of verts) {
          g(10, num(v.x));
          g(20, num(v.y));
          if (num(p.hasBulge)) g(42, num(v.bulge));
        }
      } else {
        const edges = p.edges || [];
        g(93, edges.length);
        for (const ed of edges) {
          const t = num(ed.type);
          g(72, t);
          if (t === 2) {
            g(10, num(ed.center?.x));
            g(20, num(ed.center?.y));
            g(40, num(ed.radius));
            g(50, deg(ed.startAngle));
            g(51, deg(ed.endAngle));
            g(73, ed.isCCW === false || (num(ed.isCCW) === 0 && ed.isCCW !== undefined) ? 0 : 1);
          } else {
            const s = ed.start || ed.center || ed.controlPoints?.[0] || {};
            const f = ed.end || ed.controlPoints?.[ed.controlPoints.length - 1] || s;
            g(10, num(s.x));
            g(20, num(s.y));
            g(11, num(f.x));
            g(21, num(f.y));
          }
        }
      }
      g(97, 0);
    }
    g(75, num(e.hatchStyle));
    g(76, num(e.patternType));
    if (num(e.patternAngle)) g(52, deg(e.patternAngle));
    if (num(e.patternScale) > 0) g(41, num(e.patternScale));
    g(98, 0);
  }

  // The block that holds the picture of a kind the drawing draws through one.
  function blockOf(e) {
    if (e.type === 'ACAD_TABLE') return ctx.blockNames.get(str(e.blockRecordHandle)) || '';
    return '';
  }

  // The drawn shape of kinds the host has not, in world coordinates.
  function strokesOf(e) {
    switch (e.type) {
      case 'XLINE':
      case 'RAY': {
        const d = e.unitDirection || {};
        const len = Math.hypot(num(d.x), num(d.y), num(d.z));
        if (!(len > 0)) return [];
        const reach = ctx.reach;
        const from = e.type === 'RAY' ? e.firstPoint : add(e.firstPoint, d, -reach / len);
        return [{ points: [from, add(e.firstPoint, d, reach / len)] }];
      }
      case 'SPLINE':
        return [{ points: splinePoints(e), closed: (num(e.flag) & 1) !== 0 }];
      case 'WIPEOUT':
      case 'IMAGE': {
        const path = e.clippingBoundaryPath || [];
        const size = e.imageSize || { x: 1, y: 1 };
        const place = (p) => add(add(e.position, e.uPixel, num(p.x)), e.vPixel, num(p.y));
        // Wipeouts keep their frame from -0.5 to 0.5; images in pixels from the corner.
        const corners = e.type === 'WIPEOUT'
          ? (path.length >= 3 ? path : [{ x: -0.5, y: -0.5 }, { x: 0.5, y: -0.5 }, { x: 0.5, y: 0.5 }, { x: -0.5, y: 0.5 }])
              .map((p) => place({ x: num(p.x) + 0.5, y: num(p.y) + 0.5 }))
          : [{ x: -0.5, y: -0.5 }, { x: num(size.x) - 0.5, y: -0.5 }, { x: num(size.x) - 0.5, y: num(size.y) - 0.5 },
              { x: -0.5, y: num(size.y) - 0.5 }].map((p) => place({ x: p.x + 0.5, y: p.y + 0.5 }));
        return [{ points: corners, closed: true }];
      }
      case 'MLINE': {
        const verts = e.vertices || [];
        const lines = num(e.numberOfLines) || verts[0]?.lines?.length || 0;
        const out = [];
        for (let i = 0; i < lines; ++i) {
          out.push({
            points: verts.map((v) => add(v.vertex, v.miterDirection || {}, num(v.lines?.[i]?.segmentParams?.[0]))),
            closed: (num(e.flags) & 2) !== 0,
          });
        }
        if (!out.length) out.push({ points: verts.map((v) => v.vertex) });
        return out;
      }
      case 'LEADER':
        return [{ points: e.vertices || [] }];
      case 'MULTILEADER': {
        const out = [];
        for (const s of e.leaderSections || e.contextData?.leaderSections || [])
          for (const l of s.leaderLines || []) {
            const pts = [...(l.vertices || [])];
            if (s.lastLeaderLinePoint) pts.push(s.lastLeaderLinePoint);
            out.push({ points: pts });
          }
        return out;
      }
      case 'VIEWPORT': {
        const c = e.viewportCenter || {};
        const hw = num(e.width) / 2, hh = num(e.height) / 2;
        if (!(hw > 0 && hh > 0)) return [];
        const z = num(c.z);
        return [{
          points: [
            { x: num(c.x) - hw, y: num(c.y) - hh, z }, { x: num(c.x) + hw, y: num(c.y) - hh, z },
            { x: num(c.x) + hw, y: num(c.y) + hh, z }, { x: num(c.x) - hw, y: num(c.y) + hh, z },
          ],
          closed: true,
        }];
      }
      default:
        return [];
    }
  }

  return { entity };
}

// ---- splines ------------------------------------------------------------------------------

// Points along a spline: its control polygon evaluated as a (rational) B-spline, or, for one
// defined by fit points only, a Catmull-Rom curve through them.
function splinePoints(e) {
  const ctrl = e.controlPoints || [];
  const knots = (e.knots || []).map(num);
  const p = num(e.degree) || 3;
  if (ctrl.length >= 2 && knots.length === ctrl.length + p + 1) {
    const weights = (e.weights || []).map(num);
    const w = (i) => (weights.length === ctrl.length && weights[i] > 0 ? weights[i] : 1);
    const t0 = knots[p], t1 = knots[ctrl.length];
    const steps = Math.min(2000, Math.max(8, ctrl.length * 8));
    const out = [];
    for (let s = 0; s <= steps; ++s) {
      const t = t0 + ((t1 - t0) * s) / steps;
      let k = p;
      while (k < ctrl.length - 1 && t >= knots[k + 1]) ++k;
      // de Boor in homogeneous coordinates.
      const d = [];
      for (let j = 0; j <= p; ++j) {
        const c = ctrl[k - p + j] || {};
        const wj = w(k - p + j);
        d.push([num(c.x) * wj, num(c.y) * wj, num(c.z) * wj, wj]);
      }
      for (let r = 1; r <= p; ++r)
        for (let j = p; j >= r; --j) {
          const i = k - p + j;
          const den = knots[i + p - r + 1] - knots[i];
          const a = den === 0 ? 0 : (t - knots[i]) / den;
          for (let q = 0; q < 4; ++q) d[j][q] = (1 - a) * d[j - 1][q] + a * d[j][q];
        }
      const h = d[p][3] || 1;
      out.push({ x: d[p][0] / h, y: d[p][1] / h, z: d[p][2] / h });
    }
    return out;
  }
  const fit = e.fitPoints || [];
  if (fit.length < 2) return ctrl;
  const out = [];
  for (let i = 0; i + 1 < fit.length; ++i) {
    const p0 = fit[Math.max(0, i - 1)], p1 = fit[i], p2 = fit[i + 1], p3 = fit[Math.min(fit.length - 1, i + 2)];
    for (let s = 0; s < 12; ++s) {
      const t = s / 12, t2 = t * t, t3 = t2 * t;
      const f = (a, b, c, d) =>
        0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      out.push({
        x: f(num(p0.x), num(p1.x), num(p2.x), num(p3.x)),
        y: f(num(p0.y), num(p1.y), num(p2.y), num(p3.y)),
        z: f(num(p0.z), num(p1.z), num(p2.z), num(p3.z)),
      });
    }
  }
  out.push(fit[fit.length - 1]);
  return out;
}

// ---- tables -------------------------------------------------------------------------------

const DIM_CODES = {
  DIMPOST: 3, DIMAPOST: 4, DIMBLK: 5, DIMBLK1: 6, DIMBLK2: 7, DIMSCALE: 40, DIMASZ: 41, DIMEXO: 42,
  DIMDLI: 43, DIMEXE: 44, DIMRND: 45, DIMDLE: 46, DIMTP: 47, DIMTM: 48, DIMTOL: 71, DIMLIM: 72,
  DIMTIH: 73, DIMTOH: 74, DIMSE1: 75, DIMSE2: 76, DIMTAD: 77, DIMZIN: 78, DIMTXT: 140, DIMCEN: 141,
  DIMTSZ: 142, DIMALTF: 143, DIMLFAC: 144, DIMTVP: 145, DIMTFAC: 146, DIMGAP: 147, DIMALT: 170,
  DIMALTD: 171, DIMTOFL: 172, DIMSAH: 173, DIMTIX: 174, DIMSOXD: 175, DIMCLRD: 176, DIMCLRE: 177,
  DIMCLRT: 178, DIMUNIT: 270, DIMDEC: 271, DIMTDEC: 272, DIMALTU: 273, DIMALTTD: 274, DIMAUNIT: 275,
  DIMJUST: 280, DIMSD1: 281, DIMSD2: 282, DIMTOLJ: 283, DIMTZIN: 284, DIMALTZ: 285, DIMALTTZ: 286,
  DIMFIT: 287, DIMUPT: 288,
};

const isModelSpace = (name) => /^\*model_space$/i.test(name);
const isPaperSpace = (name) => /^\*paper_space\d*$/i.test(name);

function writeDrawing(db, ctx, w) {
  const g = (code, value) => w.g(code, value);
  const { entity } = makeDrawing(w, ctx);
  const table = (name, entries, body) => {
    g(0, 'TABLE');
    g(2, name);
    g(70, entries.length);
    for (const r of entries) {
      if (!str(r?.name)) continue;
      g(0, name);
      g(2, str(r.name));
      body(r);
    }
    g(0, 'ENDTAB');
  };

  g(999, 'cadhost dwg helper');
  g(0, 'SECTION');
  g(2, 'HEADER');
  g(9, '$ACADVER');
  // Before 2007 the texts are the drawing's bytes; the reader decodes them by the code page.
  g(1, ctx.codePage ? 'AC1015' : 'AC1021');
  if (ctx.codePage) {
    g(9, '$DWGCODEPAGE');
    g(3, `ANSI_${ctx.codePage}`);
  }
  g(0, 'ENDSEC');
  const t = db.tables || {};
  g(0, 'SECTION');
  g(2, 'TABLES');
  table('LTYPE', t.LTYPE?.entries || [], (r) => {
    g(70, 0);
    g(3, str(r.description));
    const dashes = (r.pattern || []).map((p) => num(p.elementLength ?? p.length ?? p));
    g(73, dashes.length);
    for (const d of dashes) g(49, d);
  });
  table('LAYER', t.LAYER?.entries || [], (r) => {
    g(70, r.frozen ? 1 : 0);
    const c = Math.abs(num(r.colorIndex)) || 7;
    g(62, r.off ? -c : c);
    if (str(r.lineType)) g(6, str(r.lineType));
  });
  table('STYLE', t.STYLE?.entries || [], (r) => {
    g(70, num(r.standardFlag) & 1);
    g(40, num(r.fixedTextHeight));
    g(41, num(r.widthFactor) || 1);
    g(3, str(r.font) || 'txt');
  });
  table('DIMSTYLE', t.DIMSTYLE?.entries || [], (r) => {
    g(70, 0);
    for (const [k, code] of Object.entries(DIM_CODES))
      if (r[k] !== undefined && r[k] !== null) g(code, typeof r[k] === 'string' ? r[k] : num(r[k]));
  });
  g(0, 'ENDSEC');
  const records = t.BLOCK_RECORD?.entries || [];
  g(0, 'SECTION');
  g(2, 'BLOCKS');
  for (const b of records) {
    const name = str(b?.name);
    if (!name || isModelSpace(name) || isPaperSpace(name)) continue;
    g(0, 'BLOCK');
    g(8, '0');
    g(2, name);
    g(70, num(b.flags) & 7);
    w.g(10, num(b.basePoint?.x));
    w.g(20, num(b.basePoint?.y));
    w.g(30, num(b.basePoint?.z));
    for (const e of b.entities || []) entity(e, false);
    g(0, 'ENDBLK');
    g(8, '0');
  }
  g(0, 'ENDSEC');
  g(0, 'SECTION');
  g(2, 'ENTITIES');
  for (const e of modelSpace(db)) entity(e, false);
  for (const b of records) if (isPaperSpace(str(b?.name))) for (const e of b.entities || []) entity(e, true);
  g(0, 'ENDSEC');
  g(0, 'EOF');
}

// Model space as its block record lists it; drawings whose records list nothing (the oldest
// releases) have their entities only in the drawing's list, less the attributes of references.
function modelSpace(db) {
  const ms = (db.tables?.BLOCK_RECORD?.entries || []).find((b) => isModelSpace(str(b?.name)));
  if (ms && (ms.entities || []).length) return ms.entities;
  return (db.entities || []).filter((e) => e.type !== 'ATTRIB' && e.type !== 'VIEWPORT');
}

// What the library's tables leave out or get wrong, read from its objects: the default values
// of attribute definitions and the block names of references in releases before R13.
function rawFacts(lib, library, dwg) {
  const defaults = new Map();
  const insertNames = new Map();
  const blockNames = new Map();
  const wasm = lib.wasmInstance;
  const T = library.Dwg_Object_Type;
  const n = wasm.dwg_get_num_objects(dwg);
  for (let i = 0; i < n; ++i) {
    const obj = wasm.dwg_get_object(dwg, i);
    if (!obj) continue;
    const type = wasm.dwg_object_get_fixedtype(obj);
    if (type !== T.DWG_TYPE_ATTDEF && type !== T.DWG_TYPE_INSERT && type !== T.DWG_TYPE_MINSERT) continue;
    const tio = wasm.dwg_object_to_entity_tio(obj);
    if (!tio) continue;
    const handle = lib.dwg_obj_get_handle_value(obj);
    const key = handle == null ? '0' : BigInt(handle).toString(16).toUpperCase();
    try {
      if (type === T.DWG_TYPE_ATTDEF) {
        defaults.set(key, str(lib.dwg_dynapi_entity_data(tio, 'default_value')));
      } else {
        const name = str(lib.dwg_dynapi_entity_data(tio, 'block_name'));
        if (name) insertNames.set(key, name);
      }
    } catch {
      // a field this release has not
    }
  }
  return { defaults, insertNames, blockNames };
}

// The extent that stands for "endless" in construction lines: the drawing's own extents.
function reachOf(db) {
  const a = db.header?.EXTMIN, b = db.header?.EXTMAX;
  const span = a && b ? Math.hypot(num(b.x) - num(a.x), num(b.y) - num(a.y)) : 0;
  return Number.isFinite(span) && span > 0 && span < 1e12 ? span : 1e4;
}

// Reads one drawing: { status: 0 | 1 | 2, bytes } (the DXF text, or the reason).
async function readDrawing(file, mode = 'dxf', prepared = null) {
  let bytes;
  try {
    bytes = readFileSync(file);
  } catch (err) {
    return { status: 2, bytes: Buffer.from(`cannot read ${file}: ${err.message}`) };
  }
  const { lib, library } = prepared ?? (await freshLibrary());
  errorCode = 0;
  let dwg;
  try {
    dwg = lib.dwg_read_data(bytes, library.Dwg_File_Type.DWG);
  } catch (err) {
    return { status: 2, bytes: Buffer.from(`not a readable drawing: ${err?.message ?? err}`) };
  }
  if (!dwg) return { status: 2, bytes: Buffer.from('not a readable drawing') };
  // Texts stay the drawing's bytes (one character a byte) until the host decodes them.
  const libCodePage = num(lib.dwg_get_codepage(dwg));
  const stamp = String(lib.dwg_get_version_type(dwg)?.hdr ?? '');
  // From the 2007 release on, texts are Unicode; before it, a drawing without a code page is
  // taken as Western European.
  const unicode = /^AC\d{4}$/.test(stamp) && stamp >= 'AC1021';
  const codePage = unicode ? 0 : CODE_PAGES[libCodePage] || 1252;
  if (codePage) {
    const raw = { decode: (bin) => Buffer.from(bin).toString('latin1') };
    Object.defineProperty(lib, 'decoder', { configurable: true, get: () => raw, set: () => {} });
  }
  const db = lib.convert(dwg);
  // A critical error with nothing read is a damaged file; old releases report one for files
  // that read well.
  if (errorCode >= 128 && !(db.entities || []).length) {
    return { status: 2, bytes: Buffer.from(`not a readable drawing (error ${errorCode})`) };
  }
  if (mode === 'list') {
    const kinds = new Map();
    for (const e of modelSpace(db)) kinds.set(e.type, (kinds.get(e.type) || 0) + 1);
    return { status: 0, bytes: Buffer.from([...kinds].map(([k, v]) => `${k} ${v}\n`).join('')) };
  }
  const ctx = rawFacts(lib, library, dwg);
  ctx.blocks = new Set();
  for (const b of db.tables?.BLOCK_RECORD?.entries || []) {
    if (b?.handle) ctx.blockNames.set(str(b.handle), str(b.name));
    if (str(b?.name)) ctx.blocks.add(str(b.name).toUpperCase());
  }
  ctx.codePage = codePage;
  ctx.reach = reachOf(db);
  const w = new Writer();
  writeDrawing(db, ctx, w);
  return { status: 0, bytes: w.bytes(codePage !== 0) };
}

async function once(file, mode) {
  if (!file) {
    process.stderr.write('usage: node read_dwg.mjs FILE | --serve | --list FILE\n');
    return 1;
  }
  const r = await readDrawing(file, mode);
  if (r.status !== 0) {
    process.stderr.write(r.bytes.toString() + '\n');
    return r.status;
  }
  await new Promise((resolve) => process.stdout.write(r.bytes, resolve));
  return 0;
}

// When no request waits after an answer, the warm helper collects the last file's garbage and
// makes the next file's fresh decoder, so that neither delays the next answer; requests that
// come one after another skip that (each still gets a fresh decoder of its own).
function collector() {
  try {
    v8.setFlagsFromString('--expose_gc');
    return vm.runInNewContext('gc');
  } catch {
    return () => {};
  }
}

async function serve() {
  const gc = collector();
  let next = null;
  let idle = null;
  const input = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
  for await (const line of input) {
    clearTimeout(idle);
    if (!line.trim()) continue;
    let r;
    try {
      const file = JSON.parse(line);
      const prepared = next ? await next : null;
      next = null;
      r = await readDrawing(String(file), 'dxf', prepared);
    } catch (err) {
      r = { status: 1, bytes: Buffer.from(`helper failed: ${err?.message ?? err}`) };
    }
    process.stdout.write(`${r.status} ${r.bytes.length}\n`);
    await new Promise((resolve) => process.stdout.write(r.bytes, resolve));
    idle = setTimeout(() => {
      gc();
      next = freshLibrary().catch(() => null);
    }, 20);
  }
  clearTimeout(idle);
  return 0;
}

const [flag, arg] = process.argv.slice(2);
const run = flag === '--serve' ? serve() : flag === '--list' ? once(arg, 'list') : once(flag, 'dxf');
run.then(
  (code) => {
    process.exitCode = code;
  },
  (err) => {
    process.stderr.write(`helper failed: ${err?.stack ?? err}\n`);
    process.exitCode = 1;
  },
);
