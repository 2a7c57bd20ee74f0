// Watches the data layer's shape checks during a test: the setup fails a test in which a fake
// answer did not fit its declared shape, unless the test said it sends such an answer on
// purpose (an empty or broken reply is a fault the test is about).
import { z } from "zod/mini";
import type * as Rows from "@/data/rows";

let failures: string[] = [];
let allowed = false;

// For a test whose fake answer lacks the record on purpose.
export function allowAnswerShapeFailures(): void {
  allowed = true;
}

export function takeUnexpectedShapeFailures(): string[] {
  const unexpected = allowed ? [] : failures;
  failures = [];
  allowed = false;
  return unexpected;
}

// The data layer's row helpers, each noting the shape failures it throws.
export async function watchAnswerShapes(
  importOriginal: () => Promise<typeof Rows>,
): Promise<typeof Rows> {
  const rows = await importOriginal();
  const watched =
    <A extends unknown[], R>(check: (...args: A) => R) =>
    (...args: A): R => {
      try {
        return check(...args);
      } catch (error) {
        if (error instanceof rows.AnswerShapeError) {
          failures.push(z.prettifyError(new z.core.$ZodError(error.issues)));
        }
        throw error;
      }
    };
  return {
    ...rows,
    rowOf: watched(rows.rowOf),
    rowsOf: watched(rows.rowsOf),
  };
}
