// Reads one drawing file with LibreDWG's WebAssembly build and prints the drawing as DXF
// text on standard output, for cadhost, which reads it with its own DXF reader.
// Usage: node read_dwg.mjs FILE. Exit status 0 when the drawing was read; 2 for a file that
// is not a readable drawing (the reason on standard error); 1 for anything else.
// One file per process: the WebAssembly heap of a large drawing is freed with the process.

import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmDir = path.join(here, 'node_modules', '@mlightcad', 'libredwg-web', 'wasm') + path.sep;

const out = [];
const g = (code, value) => {
  // A value never spans lines.
  out.push(String(code), String(value ?? '').replace(/[\r\n]/g, ' '));
};
const num = (v) => (typeof v === 'bigint' ? Number(v) : Number.isFinite(Number(v)) ? Number(v) : 0);
const deg = (rad) => (num(rad) * 180) / Math.PI;
const pt = (code, p) => {
  g(code, num(p?.x));
  g(code + 10, num(p?.y));
  g(code + 20, num(p?.z));
};
const normal = (n) => {
  if (n && (num(n.x) !== 0 || num(n.y) !== 0 || num(n.z) !== 0)) pt(210, n);
};

function common(e, type) {
  g(0, type);
  g(8, e.layer || '0');
  const lt = e.lineType || '';
  if (lt && !/^bylayer$/i.test(lt)) g(6, lt);
  const c = num(e.colorIndex);
  if (c >= 0 && c <= 255) g(62, c);
  const s = num(e.lineTypeScale);
  if (s > 0 && s !== 1) g(48, s);
  if (e.isVisible === false) g(60, 1);
}

function textBody(e, t) {
  pt(10, t.startPoint);
  g(40, num(t.textHeight) || 2.5);
  g(1, t.text ?? e.text ?? '');
  if (num(t.rotation)) g(50, deg(t.rotation));
  if (num(t.xScale) > 0 && num(t.xScale) !== 1) g(41, num(t.xScale));
  if (t.styleName) g(7, t.styleName);
  normal(t.extrusionDirection);
}

function entity(e) {
  switch (e.type) {
    case 'LINE':
      common(e, 'LINE');
      pt(10, e.startPoint);
      pt(11, e.endPoint);
      return;
    case 'CIRCLE':
      common(e, 'CIRCLE');
      pt(10, e.center);
      g(40, num(e.radius));
      normal(e.extrusionDirection);
      return;
    case 'ARC':
      common(e, 'ARC');
      pt(10, e.center);
      g(40, num(e.radius));
      g(50, deg(e.startAngle));
      g(51, deg(e.endAngle));
      normal(e.extrusionDirection);
      return;
    case 'ELLIPSE':
      common(e, 'ELLIPSE');
      pt(10, e.center);
      pt(11, e.majorAxisEndPoint);
      g(40, num(e.axisRatio) || 1);
      g(41, num(e.startAngle));
      g(42, num(e.endAngle) || 2 * Math.PI);
      normal(e.extrusionDirection);
      return;
    case 'POINT':
      common(e, 'POINT');
      pt(10, e.position);
      return;
    case 'LWPOLYLINE':
      common(e, 'LWPOLYLINE');
      g(90, (e.vertices || []).length);
      g(70, num(e.flag) & 1);
      if (num(e.elevation)) g(38, num(e.elevation));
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
      common(e, 'POLYLINE');
      g(66, 1);
      g(70, (num(e.flag) & 1) | (e.type === 'POLYLINE3D' ? 8 : 0));
      pt(10, { x: 0, y: 0, z: num(e.elevation) });
      normal(e.extrusionDirection);
      for (const v of e.vertices || []) {
        g(0, 'VERTEX');
        g(8, e.layer || '0');
        pt(10, v);
        if (num(v.startWidth) || num(v.endWidth)) {
          g(40, num(v.startWidth));
          g(41, num(v.endWidth));
        }
        if (num(v.bulge)) g(42, num(v.bulge));
        g(70, num(v.flag));
      }
      g(0, 'SEQEND');
      g(8, e.layer || '0');
      return;
    case 'TEXT':
      common(e, 'TEXT');
      textBody(e, e);
      return;
    case 'MTEXT':
      common(e, 'MTEXT');
      pt(10, e.insertionPoint);
      g(40, num(e.textHeight) || 2.5);
      g(41, num(e.rectWidth));
      if (e.direction) pt(11, e.direction);
      if (e.styleName) g(7, e.styleName);
      g(1, e.text ?? '');
      return;
    case 'ATTDEF':
      common(e, 'ATTDEF');
      textBody(e, e.text || {});
      g(3, e.prompt ?? '');
      g(2, e.tag ?? '');
      g(70, num(e.flags) & 3);
      if (num(e.fieldLength)) g(73, num(e.fieldLength));
      return;
    case 'INSERT': {
      common(e, 'INSERT');
      const attribs = e.attribs || [];
      if (attribs.length) g(66, 1);
      g(2, e.name ?? '');
      pt(10, e.insertionPoint);
      g(41, num(e.xScale) || 1);
      g(42, num(e.yScale) || 1);
      g(43, num(e.zScale) || 1);
      if (num(e.rotation)) g(50, deg(e.rotation));
      normal(e.extrusionDirection);
      if (attribs.length) {
        for (const a of attribs) {
          common(a, 'ATTRIB');
          textBody(a, a.text || {});
          g(2, a.tag ?? '');
          g(70, num(a.flags) & 1);
        }
        g(0, 'SEQEND');
        g(8, e.layer || '0');
      }
      return;
    }
    case 'SOLID':
    case 'TRACE':
    case '3DFACE':
      common(e, e.type);
      pt(10, e.corner1);
      pt(11, e.corner2);
      pt(12, e.corner3);
      pt(13, e.corner4 || e.corner3);
      if (e.type !== '3DFACE') normal(e.extrusionDirection);
      return;
    case 'HATCH': {
      common(e, 'HATCH');
      pt(10, { x: 0, y: 0, z: num(e.elevationPoint?.z ?? e.elevation) });
      normal(e.extrusionDirection);
      g(2, e.patternName || 'SOLID');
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
              g(73, ed.isCCW === false || num(ed.isCCW) === 0 && ed.isCCW !== undefined ? 0 : 1);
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
      g(98, 0);
      return;
    }
    case 'DIMENSION': {
      common(e, 'DIMENSION');
      if (e.name) g(2, e.name);
      pt(10, e.definitionPoint);
      pt(11, e.textPoint);
      g(70, num(e.dimensionType) & 7);
      g(1, e.text ?? '');
      if (e.styleName) g(3, e.styleName);
      pt(13, e.subDefinitionPoint1);
      pt(14, e.subDefinitionPoint2);
      g(50, deg(e.rotationAngle));
      normal(e.extrusionDirection);
      return;
    }
    default:
      // A kind the host does not have: named, so that the host counts what it leaves out.
      g(0, String(e.type || 'UNKNOWN').replace(/\s/g, '_'));
      g(8, e.layer || '0');
  }
}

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

function table(name, entries, body) {
  g(0, 'TABLE');
  g(2, name);
  g(70, entries.length);
  for (const r of entries) {
    if (!r?.name) continue;
    g(0, name);
    g(2, r.name);
    body(r);
  }
  g(0, 'ENDTAB');
}

function drawing(db) {
  g(999, 'cadhost dwg helper');
  g(0, 'SECTION');
  g(2, 'HEADER');
  g(9, '$ACADVER');
  g(1, 'AC1021');  // texts below are UTF-8
  g(0, 'ENDSEC');
  const t = db.tables || {};
  g(0, 'SECTION');
  g(2, 'TABLES');
  table('LTYPE', t.LTYPE?.entries || [], (r) => {
    g(70, 0);
    g(3, r.description ?? '');
    const dashes = (r.pattern || []).map((p) => num(p.elementLength ?? p.length ?? p));
    g(73, dashes.length);
    for (const d of dashes) g(49, d);
  });
  table('LAYER', t.LAYER?.entries || [], (r) => {
    g(70, r.frozen ? 1 : 0);
    const c = Math.abs(num(r.colorIndex)) || 7;
    g(62, r.off ? -c : c);
    if (r.lineType) g(6, r.lineType);
  });
  table('STYLE', t.STYLE?.entries || [], (r) => {
    g(70, num(r.standardFlag) & 1);
    g(40, num(r.fixedTextHeight));
    g(41, num(r.widthFactor) || 1);
    g(3, r.font || 'txt');
  });
  table('DIMSTYLE', t.DIMSTYLE?.entries || [], (r) => {
    g(70, 0);
    for (const [k, code] of Object.entries(DIM_CODES)) if (r[k] !== undefined && r[k] !== null) g(code, typeof r[k] === 'string' ? r[k] : num(r[k]));
  });
  g(0, 'ENDSEC');
  g(0, 'SECTION');
  g(2, 'BLOCKS');
  const records = t.BLOCK_RECORD?.entries || [];
  for (const b of records) {
    if (!b?.name || /^\*model_space$/i.test(b.name)) continue;
    g(0, 'BLOCK');
    g(8, '0');
    g(2, b.name);
    g(70, num(b.flags) & 7);
    pt(10, b.basePoint);
    for (const e of b.entities || []) entity(e);
    g(0, 'ENDBLK');
    g(8, '0');
  }
  g(0, 'ENDSEC');
  g(0, 'SECTION');
  g(2, 'ENTITIES');
  for (const e of db.entities || []) entity(e);
  g(0, 'ENDSEC');
  g(0, 'EOF');
}

async function main() {
  const file = process.argv[2];
  if (!file) {
    process.stderr.write('usage: node read_dwg.mjs FILE\n');
    return 1;
  }
  let bytes;
  try {
    bytes = readFileSync(file);
  } catch (err) {
    process.stderr.write(`cannot read ${file}: ${err.message}\n`);
    return 2;
  }
  const { Dwg_File_Type, LibreDwg } = await import('@mlightcad/libredwg-web');
  // The library reports through the console; standard output carries only the drawing. Its
  // error code tells a damaged file (a critical error, 128 and up) from small faults.
  const log = console.log;
  let errorCode = 0;
  console.log = (...args) => process.stderr.write(args.join(' ') + '\n');
  console.warn = (...args) => {
    const text = args.join(' ');
    const m = /error code:\s*(\d+)/.exec(text);
    if (m) errorCode = Number(m[1]);
    process.stderr.write(text + '\n');
  };
  const lib = await LibreDwg.create(wasmDir);
  let dwg;
  try {
    dwg = lib.dwg_read_data(bytes, Dwg_File_Type.DWG);
  } catch (err) {
    process.stderr.write(`not a readable drawing: ${err?.message ?? err}\n`);
    return 2;
  }
  if (!dwg) {
    process.stderr.write('not a readable drawing\n');
    return 2;
  }
  const db = lib.convert(dwg);
  // A critical error with nothing read is a damaged file; old releases report one for files
  // that read well.
  if (errorCode >= 128 && !(db.entities || []).length) {
    process.stderr.write(`not a readable drawing (error ${errorCode})\n`);
    return 2;
  }
  console.log = log;
  drawing(db);
  out.push('');
  process.stdout.write(out.join('\n'));
  return 0;
}

main().then(
  (code) => { process.exitCode = code; },
  (err) => {
    process.stderr.write(`helper failed: ${err?.stack ?? err}\n`);
    process.exitCode = 1;
  },
);
