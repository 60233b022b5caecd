// Reads a seeded appshot through the real ZorvikMCP with the official MCP
// TypeScript SDK client: the image item comes first and is a JPEG of the size
// the result reports.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const bin = process.env.ZORVIK_BIN_DIR;
assert.ok(bin, 'ZORVIK_BIN_DIR names the folder of ZorvikMCP');
const home = mkdtempSync(path.join(tmpdir(), 'zorvik-mcp-appshot-'));
const bareEnvironment = { HOME: home, PATH: process.env.PATH || '/usr/bin:/bin', USER: process.env.USER || 'zorvik' };
for (const key of Object.keys(process.env)) delete process.env[key];
Object.assign(process.env, bareEnvironment);

let client;
let seeded;

before(async () => {
  seeded = JSON.parse(execFileSync(path.join(bin, 'mcp-appshot-probe'), ['seed'],
    { env: bareEnvironment, encoding: 'utf8' }));
  const transport = new StdioClientTransport({
    command: path.join(bin, 'ZorvikMCP'),
    args: ['--environment', 'development'],
    env: bareEnvironment,
    stderr: 'pipe',
  });
  client = new Client({ name: 'zorvik-sdk-appshot-test', version: '1.0.0' });
  await client.connect(transport);
});

after(async () => {
  await client?.close();
  rmSync(home, { recursive: true, force: true });
});

/// The frame size of a baseline or progressive JPEG, read from its SOF segment.
function jpegSize(bytes) {
  assert.equal(bytes.readUInt16BE(0), 0xffd8, 'starts with SOI');
  assert.equal(bytes.readUInt16BE(bytes.length - 2), 0xffd9, 'ends with EOI');
  for (let i = 2; i + 9 < bytes.length;) {
    assert.equal(bytes[i], 0xff, 'a marker');
    const marker = bytes[i + 1];
    const length = bytes.readUInt16BE(i + 2);
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      return { height: bytes.readUInt16BE(i + 5), width: bytes.readUInt16BE(i + 7) };
    }
    i += 2 + length;
  }
  assert.fail('no frame header');
}

test('the latest appshot and the one by id come as an image item first, then the record', async () => {
  for (const args of [{}, { id: seeded.id }]) {
    const result = await client.callTool({ name: 'zorvik_get_appshot', arguments: args });
    assert.equal(result.isError, false, result.content?.at(-1)?.text);
    assert.deepEqual(result.content.map((item) => item.type), ['image', 'text']);
    const [image, text] = result.content;
    assert.equal(image.mimeType, 'image/jpeg');
    assert.match(image.data, /^[A-Za-z0-9+/]+=*$/, 'Base64 without line breaks');

    const output = JSON.parse(text.text);
    assert.deepEqual(output, result.structuredContent);
    assert.deepEqual(Object.keys(output), ['record', 'image', 'historyRevision', 'sourceNotice']);
    assert.equal(output.record.id, seeded.id);
    assert.equal(output.record.content, 'Shopping list: apples');
    assert.deepEqual(output.image, { width: 1568, height: 980, mimeType: 'image/jpeg' });
    assert.deepEqual(jpegSize(Buffer.from(image.data, 'base64')), { width: 1568, height: 980 });
  }
});
