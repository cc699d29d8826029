// Fetches and decodes the long strings of answers off the page's thread: a
// file's text of 10 MB decoded on the page held it for hundreds of
// milliseconds. The page then takes the string as a copy of its memory, and
// its line starts as a moved buffer.
import { decodeAnswerText, linesOfString, type AnswerTextReply, type AnswerTextRequest } from "./answer-text";

const scope = self as unknown as {
  onmessage: (event: MessageEvent<AnswerTextRequest>) => void;
  postMessage: (reply: AnswerTextReply, transfer?: Transferable[]) => void;
};

scope.onmessage = (event) => {
  const { id, path } = event.data;
  decodeAnswerText(path).then(
    (text) => {
      const lines = linesOfString(text);
      scope.postMessage({ id, text, lines }, [lines.starts.buffer]);
    },
    (error: unknown) => scope.postMessage({ id, error: error instanceof Error ? error.message : String(error) }),
  );
};
