// What the page makes of one file's outcome as the run reports it (status, reason and output
// name), apart from the worker so that it runs without the module. The log text plays no part.

// The message to the page for a file of the run, or null for one the run did not get to.
// read(path) sends the bytes of a written document to the page and says how many chunks it
// sent, or null when the document cannot be read or handed over (too large for the browser):
// the file then counts as failed. lines is how many log lines the run wrote for the file.
// refused: the page refused the document as it was written, as too large; the run then reports
// a failed write, and the page's reason is the size.
export function outputMessage(file, read, lines, refused = false) {
  if (file.status === 'skipped') return null;
  const written = !refused && (file.status === 'converted' || file.status === 'partial') && file.output !== '';
  const chunks = written ? read(file.output) : null;
  const message = { type: 'output', output: file.output, input: file.input, status: file.status, why: file.why || '', chunks, lines };
  if (refused || (written && chunks === null)) Object.assign(message, { status: 'failed', tooLarge: true });
  return message;
}
