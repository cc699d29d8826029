// Fetches and decodes the long strings of answers off the page's thread: a
// file's text of 10 MB decoded on the page held it for hundreds of
// milliseconds. Each part goes to the page as it is decoded (the page takes
// a copy of its memory), then the string's line starts as a moved buffer.
import { decodeAnswerParts, LineFinder, type AnswerTextReply, type AnswerTextRequest } from "./answer-text";

const scope = self as unknown as {
  onmessage: (event: MessageEvent<AnswerTextRequest>) => void;
  postMessage: (reply: AnswerTextReply, transfer?: Transferable[]) => void;
};

scope.onmessage = (event) => {
  const { id, path } = event.data;
  const finder = new LineFinder();
  const take = (part: string) => {
    finder.add(part);
    scope.postMessage({ id, part });
  };
  decodeAnswerParts(path, take).then(
    () => {
      const lines = finder.lines();
      scope.postMessage({ id, lines }, [lines.starts.buffer]);
    },
    (error: unknown) => scope.postMessage({ id, error: error instanceof Error ? error.message : String(error) }),
  );
};
