// Drives the real ZorvikMCP with the official MCP TypeScript SDK client over a
// seeded temporary history, with the bare environment agent clients give it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const bin = process.env.ZORVIK_BIN_DIR;
assert.ok(bin, 'ZORVIK_BIN_DIR names the folder of ZorvikMCP');
const home = mkdtempSync(path.join(tmpdir(), 'zorvik-mcp-client-'));
const bareEnvironment = { HOME: home, PATH: process.env.PATH || '/usr/bin:/bin', USER: process.env.USER || 'zorvik' };
// The SDK adds a few inherited variables to the child's environment; keep only these three to inherit.
for (const key of Object.keys(process.env)) delete process.env[key];
Object.assign(process.env, bareEnvironment);

const probe = (...args) =>
  execFileSync(path.join(bin, 'mcp-history-probe'), args, { env: bareEnvironment, encoding: 'utf8' });

const texts = {
  accessDisabled: 'MCP access is off. Enable it in Zorvik Settings > Connect your agent > MCP before querying history.',
  unavailableHistory: 'Local history is unavailable. Open the matching Zorvik app to initialize or update its database.',
  invalidRange: 'Use a start before end. A list range may span at most eight days; split longer periods into separate ranges, or search, which takes a range of any length.',
  invalidCursor: 'The cursor is invalid or history has changed. Restart the query without a cursor and keep start, end, and filters unchanged while paging.',
};

const eventCount = 300;
let day;
let client;
let transport;

before(async () => {
  day = JSON.parse(probe('seed', String(eventCount)));
  transport = new StdioClientTransport({
    command: path.join(bin, 'ZorvikMCP'),
    args: ['--environment', 'development'],
    env: bareEnvironment,
    stderr: 'pipe',
  });
  client = new Client({ name: 'zorvik-sdk-test', version: '1.0.0' });
  await client.connect(transport);
});

after(async () => {
  await client?.close();
  rmSync(home, { recursive: true, force: true });
});

const call = (name, args) => client.callTool({ name, arguments: args });
const output = (result) => {
  assert.equal(result.isError, false, result.content?.[0]?.text);
  const parsed = JSON.parse(result.content[0].text);
  assert.deepEqual(parsed, result.structuredContent);
  return parsed;
};
const failure = (result) => {
  assert.equal(result.isError, true);
  assert.equal(result.structuredContent, undefined);
  return result.content[0].text;
};

test('the handshake names the server and records the client', () => {
  assert.deepEqual(client.getServerVersion(), { name: 'zorvik', version: '0.0.1', title: 'Zorvik History' });
  assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
  assert.match(client.getInstructions(), /^Zorvik provides read-only access/);
  const beacon = JSON.parse(readFileSync(path.join(home, '.local/share/Zorvik Dev/MCP/last-client.json'), 'utf8'));
  assert.equal(beacon.client, 'zorvik-sdk-test');
  assert.match(beacon.connectedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
});

test('tools/list gives exactly the five tools with their schemas and read-only annotations', async () => {
  const { tools, nextCursor } = await client.listTools();
  assert.equal(nextCursor, undefined);
  assert.deepEqual(tools.map((tool) => tool.name), [
    'zorvik_status', 'zorvik_list_activity', 'zorvik_search_activity', 'zorvik_get_activity', 'zorvik_get_appshot',
  ]);
  for (const tool of tools) {
    assert.deepEqual(tool.annotations, {
      destructiveHint: false, idempotentHint: true, openWorldHint: false, readOnlyHint: true,
    });
    assert.equal(tool.inputSchema.type, 'object');
    assert.equal(tool.inputSchema.additionalProperties, false);
    assert.equal(tool.title, undefined);
    assert.equal(tool.outputSchema, undefined);
  }
  const [status, list, search, get, appshot] = tools;
  assert.deepEqual(status.inputSchema.properties, {});
  assert.deepEqual(status.inputSchema.required, []);
  assert.deepEqual(Object.keys(list.inputSchema.properties).sort(), ['cursor', 'end', 'limit', 'start']);
  assert.deepEqual(list.inputSchema.required, ['start', 'end']);
  assert.deepEqual(list.inputSchema.properties.limit, { type: 'integer', minimum: 1, maximum: 40, default: 20 });
  assert.deepEqual(list.inputSchema.properties.start.format, 'date-time');
  assert.deepEqual(Object.keys(search.inputSchema.properties).sort(),
    ['app', 'cursor', 'end', 'limit', 'query', 'start']);
  assert.deepEqual(search.inputSchema.required, ['query', 'start', 'end']);
  assert.deepEqual(get.inputSchema.properties.ids, {
    type: 'array', minItems: 1, maxItems: 12, items: { type: 'string', minLength: 1, maxLength: 200 },
  });
  assert.deepEqual(get.inputSchema.required, ['ids']);
  assert.deepEqual(Object.keys(appshot.inputSchema.properties), ['id']);
  assert.deepEqual(appshot.inputSchema.required, []);
});

test('zorvik_status answers with its members in order', async () => {
  const result = await call('zorvik_status', {});
  const status = output(result);
  assert.deepEqual(Object.keys(status), [
    'enabled', 'includeAppContent', 'databaseAvailable', 'currentTime', 'timeZone', 'transport', 'readOnly',
    'retentionPolicy', 'retentionDays', 'earliestAllowedTime',
  ]);
  assert.equal(status.enabled, true);
  assert.equal(status.databaseAvailable, true);
  assert.match(status.currentTime, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.equal(status.retentionDays, null);
});

test('paging through a whole day by cursor gives exactly the events of a direct store scan', async () => {
  const expected = JSON.parse(probe('scan', day.start, day.end));
  assert.equal(expected.length, eventCount);
  const seen = [];
  let cursor;
  let pages = 0;
  do {
    const page = output(await call('zorvik_list_activity',
      { start: day.start, end: day.end, limit: 40, ...(cursor ? { cursor } : {}) }));
    assert.deepEqual(Object.keys(page).filter((key) => key !== 'nextCursor' && key !== 'capture'),
      ['records', 'includeAppContent', 'historyRevision', 'sourceNotice']);
    if (pages === 0) {
      assert.equal(page.capture.gaps[0].reason, 'paused');
      assert.equal(page.capture.gaps[0].start, '2026-03-02T11:00:00Z');
    } else {
      assert.equal(page.capture, undefined);
    }
    assert.ok(page.records.length <= 40);
    seen.push(...page.records.map((record) => record.id));
    cursor = page.nextCursor;
    pages += 1;
  } while (cursor);
  assert.equal(pages, Math.ceil(eventCount / 40));
  assert.deepEqual(seen, expected);
});

test('search and get answer over the seeded history', async () => {
  const start = '2026-02-01T00:00:00Z';
  const end = '2026-04-01T00:00:00+02:00';
  const matches = [];
  let cursor;
  do {
    const page = output(await call('zorvik_search_activity',
      { query: 'mail', start, end, limit: 40, ...(cursor ? { cursor } : {}) }));
    matches.push(...page.records);
    cursor = page.nextCursor;
  } while (cursor);
  assert.equal(matches.length, Math.ceil(eventCount / 7));
  assert.ok(matches.every((record) => record.title.startsWith('Mail to')));
  assert.equal(matches.some((record) => 'content' in record), false, 'app text stays out without permission');

  const [a, b] = matches.map((record) => record.id).sort();
  const got = output(await call('zorvik_get_activity', { ids: [b, a, a, 'no-such-event'] }));
  assert.deepEqual(got.records.map((record) => record.id), [a, b]);
  assert.equal(got.nextCursor, undefined);
  assert.equal(got.capture, undefined);
  assert.deepEqual(Object.keys(got.records[0]).slice(0, 5), ['id', 'timestamp', 'app', 'applicationID', 'kind']);

  assert.equal(failure(await call('zorvik_get_appshot', {})).length > 0, true);
});

test('bad ranges, stale cursors, access off and a missing database are error results', async () => {
  assert.equal(failure(await call('zorvik_list_activity', { start: day.start, end: day.start })), texts.invalidRange);

  const first = output(await call('zorvik_list_activity', { start: day.start, end: day.end, limit: 5 }));
  probe('delete', first.records[0].id);
  assert.equal(failure(await call('zorvik_list_activity',
    { start: day.start, end: day.end, limit: 5, cursor: first.nextCursor })), texts.invalidCursor);

  probe('access', 'off');
  assert.equal(failure(await call('zorvik_list_activity', { start: day.start, end: day.end })), texts.accessDisabled);
  assert.equal(output(await call('zorvik_status', {})).enabled, false);

  probe('access', 'on');
  probe('remove-database');
  assert.equal(failure(await call('zorvik_search_activity', { query: 'x', start: day.start, end: day.end })),
    texts.unavailableHistory);
  assert.equal(output(await call('zorvik_status', {})).databaseAvailable, false);
});
