// What a list says of its read: its rows are shown as current only while no read of them is
// outstanding or failed; a read again says so once it has lasted, a failed one says the rows in
// view may be out of date, with "Reintentar".
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { combinedRead, QueryState, type ReadState, REFRESH_SIGN_DELAY_MS } from "./query-state";

const FAILURE = "No se pudieron cargar las filas.";
const OUT_OF_DATE = "Lo que se muestra puede estar desactualizado.";

const answered: ReadState = {
  isLoading: false,
  isError: false,
  isFetching: false,
  isRefetching: false,
  isRefetchError: false,
  refetch: () => undefined,
};

function Rows({ read, empty = false }: { read: ReadState; empty?: boolean }) {
  return (
    <table>
      <tbody>
        <QueryState
          read={read}
          loading="Cargando filas..."
          failure={FAILURE}
          isEmpty={empty}
          empty="No hay filas."
          frame={(state) => (
            <tr>
              <td>{state}</td>
            </tr>
          )}
        >
          <tr>
            <td>Fila vieja</td>
          </tr>
        </QueryState>
      </tbody>
    </table>
  );
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const passTime = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe("a list's read", () => {
  interface DisplayCase {
    state: string;
    read: Partial<ReadState>;
    rows: boolean;
    /** The alert's texts, or null for none. */
    alert: string[] | null;
    button?: string;
    refreshing: boolean;
  }
  const cases: DisplayCase[] = [
    { state: "answered", read: {}, rows: true, alert: null, refreshing: false },
    {
      state: "on its first answer",
      read: { isLoading: true, isFetching: true },
      rows: false,
      alert: null,
      refreshing: false,
    },
    {
      state: "failed before any answer",
      read: { isError: true },
      rows: false,
      alert: [FAILURE],
      button: "Reintentar",
      refreshing: false,
    },
    {
      state: "read again and still unanswered",
      read: { isFetching: true, isRefetching: true },
      rows: true,
      alert: null,
      refreshing: true,
    },
    {
      state: "read again and failed (or left unanswered past the time limit)",
      read: { isError: true, isRefetchError: true },
      rows: true,
      alert: [FAILURE, OUT_OF_DATE],
      button: "Reintentar",
      refreshing: false,
    },
    {
      state: "failed again and being retried",
      read: { isError: true, isRefetchError: true, isFetching: true, isRefetching: true },
      rows: true,
      alert: [FAILURE, OUT_OF_DATE],
      button: "Reintentando...",
      refreshing: false,
    },
  ];

  it.each(cases)("$state", ({ read, rows, alert, button, refreshing }) => {
    render(<Rows read={{ ...answered, ...read }} />);
    passTime(REFRESH_SIGN_DELAY_MS);

    expect(screen.queryByText("Fila vieja") !== null).toBe(rows);
    expect(screen.queryByText("Cargando filas...") !== null).toBe(!!read.isLoading);
    expect(screen.queryByRole("status") !== null).toBe(refreshing);
    if (refreshing) expect(screen.getByRole("status")).toHaveTextContent("Actualizando...");
    if (alert === null) {
      expect(screen.queryByRole("alert")).not.toBeInTheDocument();
      return;
    }
    const shown = screen.getByRole("alert");
    for (const text of alert) expect(shown).toHaveTextContent(text);
    if (!alert.includes(OUT_OF_DATE)) expect(shown).not.toHaveTextContent(OUT_OF_DATE);
    expect(within(shown).getByRole("button", { name: button })).toHaveProperty(
      "disabled",
      button === "Reintentando...",
    );
  });

  it("says nothing of a read again that answers at once, and says so of one that lasts, above the rows", () => {
    const { rerender } = render(
      <Rows read={{ ...answered, isFetching: true, isRefetching: true }} />,
    );
    passTime(REFRESH_SIGN_DELAY_MS - 1);
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
    rerender(<Rows read={answered} />);
    passTime(REFRESH_SIGN_DELAY_MS);
    expect(screen.queryByRole("status")).not.toBeInTheDocument();

    // Read again: the note is a row of its own above the rows, which stay the same rows.
    const row = screen.getByText("Fila vieja");
    rerender(<Rows read={{ ...answered, isFetching: true, isRefetching: true }} />);
    passTime(REFRESH_SIGN_DELAY_MS);
    const [note, listed] = screen.getAllByRole("row");
    expect(note).toHaveTextContent("Actualizando...");
    expect(listed).toBe(row.closest("tr"));
    expect(screen.getByText("Fila vieja")).toBe(row);

    rerender(<Rows read={answered} />);
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
    expect(screen.getByText("Fila vieja")).toBe(row);
  });

  it("says an empty answer may be out of date when its read again failed, and retries it", () => {
    const refetch = vi.fn();
    render(<Rows empty read={{ ...answered, isError: true, isRefetchError: true, refetch }} />);
    expect(screen.getByText("No hay filas.")).toBeVisible();
    const shown = screen.getByRole("alert");
    expect(shown).toHaveTextContent(OUT_OF_DATE);
    fireEvent.click(within(shown).getByRole("button", { name: "Reintentar" }));
    expect(refetch).toHaveBeenCalledTimes(1);
  });
});

describe("reads a screen needs together", () => {
  it.each<[string, Partial<ReadState>[], Partial<ReadState>]>([
    [
      "fail as a whole when one failed without an answer in view",
      [{ isError: true, isRefetchError: true }, { isError: true }],
      { isError: true, isRefetchError: false },
    ],
    [
      "may be out of date when every failed one has an answer in view",
      [{ isError: true, isRefetchError: true }, {}],
      { isError: true, isRefetchError: true },
    ],
    [
      "are read again while any is",
      [{ isFetching: true, isRefetching: true }, {}],
      { isError: false, isRefetchError: false, isRefetching: true, isFetching: true },
    ],
  ])("%s", (_, reads, expected) => {
    expect(combinedRead(...reads.map((read) => ({ ...answered, ...read })))).toMatchObject(
      expected,
    );
  });

  it("retry only the failed ones", () => {
    const failed = vi.fn();
    const fine = vi.fn();
    combinedRead(
      { ...answered, isError: true, isRefetchError: true, refetch: failed },
      { ...answered, refetch: fine },
    ).refetch();
    expect(failed).toHaveBeenCalledTimes(1);
    expect(fine).not.toHaveBeenCalled();
  });
});
