// A minimal MCP server built with the SDK's own server classes, over stdio:
// the reference the server benchmark measures ZorvikMCP against. It answers
// initialize, tools/list and tools/call with fixed values.
import { Server } from '@modelcontextprotocol/sdk/server/index.js';
import { StdioServerTransport } from '@modelcontextprotocol/sdk/server/stdio.js';
import { CallToolRequestSchema, ListToolsRequestSchema } from '@modelcontextprotocol/sdk/types.js';

const server = new Server(
  { name: 'reference', version: '0.0.1', title: 'Reference' },
  { capabilities: { tools: { listChanged: false } }, instructions: 'Reference server.' },
);
const schema = { type: 'object', properties: { query: { type: 'string' } }, required: [], additionalProperties: false };
server.setRequestHandler(ListToolsRequestSchema, async () => ({
  tools: [{ name: 'zorvik_search_activity', description: 'Search.', inputSchema: schema }],
}));
server.setRequestHandler(CallToolRequestSchema, async () => {
  const text = JSON.stringify({ records: [], includeAppContent: false, historyRevision: 0 });
  return { content: [{ type: 'text', text }], structuredContent: JSON.parse(text), isError: false };
});
await server.connect(new StdioServerTransport());
