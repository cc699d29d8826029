// @vitest-environment node
import { expect, test } from "vitest";
import { ListenerList } from "./listener-list";

test("subscribers are told in order until they unsubscribe; one unsubscribed while the list is walked is still told that once", () => {
  const events = new ListenerList<[string]>();
  const told: string[] = [];
  const stopFirst = events.add((value) => told.push(`first ${value}`));
  const stopSecond = events.add((value) => {
    told.push(`second ${value}`);
    stopThird();
  });
  const stopThird = events.add((value) => told.push(`third ${value}`));
  events.tell("a");
  events.tell("b");
  stopFirst();
  stopFirst();
  events.tell("c");
  stopSecond();
  events.tell("d");
  expect(told).toEqual(["first a", "second a", "third a", "first b", "second b", "second c"]);
});
