// What the page makes of one file's outcome as the run reports it (status and output name),
// apart from the worker so that it runs without the module. The log text plays no part.

// The message to the page for a file of the run, or null for one the run did not get to.
// read(path) gives the bytes of a written document (null when it cannot be read); lines is
// how many log lines the run wrote for the file, which the page makes open the file's view.
export function outputMessage(file, read, lines) {
  if (file.status === 'skipped') return null;
  const written = (file.status === 'converted' || file.status === 'partial') && file.output !== '';
  const bytes = written ? read(file.output) : null;
  return { type: 'output', output: file.output, input: file.input, bytes, lines };
}
