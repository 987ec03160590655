// The BLOCKS and ENTITIES sections of the work file. Every block definition
// goes to BLOCKS with its entities (dimension and other anonymous blocks
// too), but for the two spaces, which stand there empty as in any DXF:
// model space's entities and the current layout's (paper-space flag 67 set)
// fill ENTITIES. Other layouts keep their entities in their blocks.
import { EntityWriter } from './entities.mjs';

function blockHead(dwg, out, block) {
  const tio = dwg.m.dwg_object_to_object_tio(block.obj);
  const base = dwg.point(tio, 'base_pt');
  const anonymous = dwg.number(tio, 'anonymous') !== 0;
  const attributes = dwg.number(tio, 'hasattrs') !== 0;
  out.plain(0, 'BLOCK');
  out.plain(5, dwg.handleOf(block.obj));
  if (block.space === 'paper') out.integer(67, 1);
  out.plain(8, '0');
  out.text(2, block.name);
  out.integer(70, (anonymous ? 1 : 0) | (attributes ? 2 : 0));
  out.point(10, { x: base.x, y: base.y, z: base.z ?? 0 });
  out.text(3, block.name);
  out.plain(1, '');
}

export function writeBlocks(dwg, out, tally) {
  const writer = new EntityWriter(dwg, out, tally);
  out.plain(0, 'SECTION');
  out.plain(2, 'BLOCKS');
  for (const block of dwg.blocks) {
    blockHead(dwg, out, block);
    if (block.space === 'block') writer.writeOwned(block.obj, isLayout(block));
    out.plain(0, 'ENDBLK');
    out.plain(8, '0');
  }
  out.plain(0, 'ENDSEC');
}

export function writeEntities(dwg, out, tally) {
  const writer = new EntityWriter(dwg, out, tally);
  out.plain(0, 'SECTION');
  out.plain(2, 'ENTITIES');
  for (const block of dwg.blocks) {
    if (block.space === 'model') writer.writeOwned(block.obj, false);
    if (block.space === 'paper') writer.writeOwned(block.obj, true);
  }
  out.plain(0, 'ENDSEC');
}

// A layout's block other than the current one (*Paper_Space0 ...).
function isLayout(block) {
  const name = typeof block.name === 'string' ? block.name : String.fromCharCode(...block.name);
  return /^\*paper_space/i.test(name);
}
