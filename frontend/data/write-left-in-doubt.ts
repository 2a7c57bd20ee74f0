// Who tells of a write left in doubt by a form nobody sees any more (`useWriteInDoubt`): the
// app's toast, installed by its root. Apart from the hook, so that the root, which loads with the
// first paint, does not bring the forms' hook with it.
const tellers = new Set<(message: string) => void>();

export function onWriteLeftInDoubt(tell: (message: string) => void): () => void {
  tellers.add(tell);
  return () => {
    tellers.delete(tell);
  };
}

export function tellWriteLeftInDoubt(message: string): void {
  for (const tell of tellers) tell(message);
}
