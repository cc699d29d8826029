// A list of subscribers told in the order they subscribed; one told while
// the list is walked may unsubscribe itself or another without skipping any.
export class ListenerList<Args extends unknown[]> {
  private readonly listeners: ((...args: Args) => void)[] = [];

  /** Subscribes; answers the unsubscribe. */
  add(listener: (...args: Args) => void): () => void {
    this.listeners.push(listener);
    return () => {
      const index = this.listeners.indexOf(listener);
      if (index !== -1) this.listeners.splice(index, 1);
    };
  }

  tell(...args: Args): void {
    for (const listener of [...this.listeners]) listener(...args);
  }
}
