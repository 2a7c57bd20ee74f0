// How every list tells what became of its read: loading, failed, empty or its rows. A failed
// read is never shown as an empty list: staff would act on a shop that looks empty or a task
// list that looks done. The empty state is kept for an answer that really holds nothing.
import { RotateCw, TriangleAlert } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "./button";
import { mergeClassNames } from "./merge-class-names";

/** What a screen knows of a read (a query's result fits it as it is). */
export interface ReadState {
  /** The first answer is on its way (a read that waits for an id is not loading). */
  isLoading: boolean;
  isError: boolean;
  isFetching: boolean;
  refetch: () => unknown;
}

/** Reads a screen needs together, seen as one: a retry repeats only the ones that failed. */
export function combinedRead(...reads: readonly ReadState[]): ReadState {
  return {
    isLoading: reads.some((read) => read.isLoading),
    isError: reads.some((read) => read.isError),
    isFetching: reads.some((read) => read.isFetching),
    refetch: () => {
      for (const read of reads) if (read.isError) void read.refetch();
    },
  };
}

/** The read's failure, said in Spanish, with a way to try again. */
export function LoadFailure({
  message,
  read,
  className,
}: {
  message: string;
  read: Pick<ReadState, "isFetching" | "refetch">;
  className?: string;
}) {
  return (
    <div
      role="alert"
      className={mergeClassNames(
        "flex flex-col items-center justify-center gap-3 p-6 text-center text-sm",
        className,
      )}
    >
      <p className="flex items-center gap-2 font-medium text-destructive">
        <TriangleAlert className="size-4 shrink-0" />
        {message}
      </p>
      <Button
        type="button"
        variant="outline"
        size="sm"
        disabled={read.isFetching}
        onClick={() => void read.refetch()}
      >
        <RotateCw className={mergeClassNames(read.isFetching && "animate-spin")} />
        {read.isFetching ? "Reintentando..." : "Reintentar"}
      </Button>
    </div>
  );
}

export interface QueryStateProps {
  read: ReadState;
  /** Shown while the first answer is on its way. */
  loading: ReactNode;
  /** The failure in Spanish, e.g. "No se pudo cargar el inventario." */
  failure: string;
  /** Whether the answer holds nothing; only then is `empty` shown. */
  isEmpty?: boolean;
  empty?: ReactNode;
  /** Wraps the loading, failure and empty states (a table row, for instance). */
  frame?: (state: ReactNode) => ReactNode;
  children: ReactNode;
}

export function QueryState({
  read,
  loading,
  failure,
  isEmpty = false,
  empty,
  frame = (state) => state,
  children,
}: QueryStateProps) {
  if (read.isLoading) return frame(loading);
  if (read.isError) return frame(<LoadFailure message={failure} read={read} />);
  if (isEmpty) return frame(empty);
  return children;
}
