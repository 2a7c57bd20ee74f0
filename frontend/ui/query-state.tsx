// How every list tells what became of its read: loading, failed, empty or its rows, and whether
// the rows in view are still being read again or may be out of date. A failed read is never shown
// as an empty list: staff would act on a shop that looks empty or a task list that looks done.
// Nor are earlier rows shown as current while the server has not answered a new read: a cashier
// checking the order history for a sale would take its absence as the sale's.
import { RotateCw, TriangleAlert } from "lucide-react";
import { type ReactNode, useEffect, useState } from "react";
import { Button } from "./button";
import { mergeClassNames } from "./merge-class-names";

/** What a screen knows of a read (a query's result fits it as it is). */
export interface ReadState {
  /** The first answer is on its way (a read that waits for an id is not loading). */
  isLoading: boolean;
  isError: boolean;
  isFetching: boolean;
  /** Read again with an earlier answer in view (not the next page of a list read by pages). */
  isRefetching: boolean;
  /** The last read failed with an earlier answer still in view. */
  isRefetchError: boolean;
  refetch: () => unknown;
}

/** Reads a screen needs together, seen as one: a retry repeats only the ones that failed. */
export function combinedRead(...reads: readonly ReadState[]): ReadState {
  const failed = reads.filter((read) => read.isError);
  return {
    isLoading: reads.some((read) => read.isLoading),
    isError: failed.length > 0,
    isFetching: reads.some((read) => read.isFetching),
    isRefetching: reads.some((read) => read.isRefetching),
    // Earlier answers are in view only when every failed read has one.
    isRefetchError: failed.length > 0 && failed.every((read) => read.isRefetchError),
    refetch: () => {
      for (const read of failed) void read.refetch();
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

/**
 * How long a read again goes on before the screen says so: one that answers at once is not worth
 * a flicker.
 */
export const REFRESH_SIGN_DELAY_MS = 500;

// Whether `active` has held for `delayMs` without a break.
function useHasLasted(active: boolean, delayMs: number): boolean {
  const [lasted, setLasted] = useState(false);
  useEffect(() => {
    if (!active) return;
    const timer = setTimeout(() => setLasted(true), delayMs);
    return () => {
      clearTimeout(timer);
      setLasted(false);
    };
  }, [active, delayMs]);
  return active && lasted;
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
  /** Wraps the loading, failure and empty states and the notes above rows (a table row, say). */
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
  const refreshing = useHasLasted(read.isRefetching && !read.isRefetchError, REFRESH_SIGN_DELAY_MS);
  if (read.isLoading) return frame(loading);
  if (read.isError && !read.isRefetchError) {
    return frame(<LoadFailure message={failure} read={read} />);
  }
  let note: ReactNode = null;
  if (read.isRefetchError) {
    note = (
      <LoadFailure
        className="flex-row justify-between p-3 text-left"
        message={`${failure} Lo que se muestra puede estar desactualizado.`}
        read={read}
      />
    );
  } else if (refreshing) {
    note = (
      <p role="status" className="p-2 text-sm text-muted-foreground">
        Actualizando...
      </p>
    );
  }
  // The rows keep their place whether a note is above them or not, so nothing in them is
  // mounted afresh when a read again starts or ends.
  return (
    <>
      {note && frame(note)}
      {isEmpty ? frame(empty) : children}
    </>
  );
}
