// A read the server leaves unanswered is told as failed once a charge would have stopped waiting,
// with "Reintentar", and is not asked again behind the operator's back; an answer that comes
// after all is shown, unless a newer one came first. Rows already in view while it waits are
// never passed off as current. A refused read is still tried again.
import {
  type QueryClient,
  QueryClientProvider,
  useInfiniteQuery,
  useQuery,
} from "@tanstack/react-query";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { QueryState, REFRESH_SIGN_DELAY_MS } from "@/ui/query-state";
import { ANSWER_TIME_LIMIT_MS } from "./connection";
import { createQueryClient } from "./query-client";

interface HeldAnswer {
  answer: (rows: string[]) => void;
  refuse: (failure: Error) => void;
}

const FAILURE = "No se pudieron cargar las filas.";

function List({ read }: { read: () => Promise<string[]> }) {
  const rows = useQuery({ queryKey: ["rows"], queryFn: read });
  return (
    <QueryState read={rows} loading={<p>Cargando filas...</p>} failure={FAILURE}>
      <ul>
        {rows.data?.map((row) => (
          <li key={row}>{row}</li>
        ))}
      </ul>
    </QueryState>
  );
}

// Renders the list with the app's query cache; each read is held until the test answers it.
function renderList(): { reads: HeldAnswer[]; queryClient: QueryClient } {
  const reads: HeldAnswer[] = [];
  const read = () =>
    new Promise<string[]>((resolve, reject) => reads.push({ answer: resolve, refuse: reject }));
  const queryClient = createQueryClient();
  render(
    <QueryClientProvider client={queryClient}>
      <List read={read} />
    </QueryClientProvider>,
  );
  return { reads, queryClient };
}

const waitFor = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
});
afterEach(() => {
  vi.useRealTimers();
});

describe("a read the server leaves unanswered", () => {
  it('is told as failed with "Reintentar" at the time limit, is not asked again, and shows an answer that comes late', async () => {
    const { reads } = renderList();
    await waitFor(ANSWER_TIME_LIMIT_MS / 2);
    expect(screen.getByText("Cargando filas...")).toBeVisible();

    await waitFor(ANSWER_TIME_LIMIT_MS / 2);
    expect(await screen.findByRole("alert")).toHaveTextContent(FAILURE);
    expect(screen.getByRole("button", { name: "Reintentar" })).toBeEnabled();
    await waitFor(4 * ANSWER_TIME_LIMIT_MS);
    expect(reads).toHaveLength(1);

    await act(async () => reads[0]?.answer(["llegó tarde"]));
    expect(await screen.findByText("llegó tarde")).toBeVisible();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });

  it('is asked again by "Reintentar", and its late answer does not replace the newer one', async () => {
    const { reads } = renderList();
    await waitFor(ANSWER_TIME_LIMIT_MS);
    fireEvent.click(await screen.findByRole("button", { name: "Reintentar" }));
    expect(reads).toHaveLength(2);
    expect(await screen.findByText("Cargando filas...")).toBeVisible();

    await act(async () => reads[1]?.answer(["nueva"]));
    expect(await screen.findByText("nueva")).toBeVisible();
    await act(async () => reads[0]?.answer(["vieja"]));
    expect(screen.getByText("nueva")).toBeVisible();
    expect(screen.queryByText("vieja")).not.toBeInTheDocument();
  });

  it("read again with rows in view, says they are being brought up to date, then that they may be out of date", async () => {
    const { reads, queryClient } = renderList();
    await act(async () => reads[0]?.answer(["vieja"]));
    expect(await screen.findByText("vieja")).toBeVisible();

    // Read again: its answer is held, as a frozen server holds it.
    await act(async () => {
      void queryClient.invalidateQueries({ queryKey: ["rows"] });
    });
    await waitFor(REFRESH_SIGN_DELAY_MS);
    expect(reads).toHaveLength(2);
    expect(screen.getByRole("status")).toHaveTextContent("Actualizando...");
    expect(screen.getByText("vieja")).toBeVisible();

    await waitFor(ANSWER_TIME_LIMIT_MS);
    const stale = await screen.findByRole("alert");
    expect(stale).toHaveTextContent(FAILURE);
    expect(stale).toHaveTextContent("Lo que se muestra puede estar desactualizado.");
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
    expect(screen.getByText("vieja")).toBeVisible();
    await waitFor(4 * ANSWER_TIME_LIMIT_MS);
    expect(reads).toHaveLength(2);

    fireEvent.click(within(stale).getByRole("button", { name: "Reintentar" }));
    expect(reads).toHaveLength(3);
    expect(await within(stale).findByRole("button", { name: "Reintentando..." })).toBeDisabled();
    await act(async () => reads[2]?.answer(["nueva"]));
    expect(await screen.findByText("nueva")).toBeVisible();
    expect(screen.queryByText("vieja")).not.toBeInTheDocument();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });

  it('is "Reintentar" again when the new read gets no answer either', async () => {
    const { reads } = renderList();
    await waitFor(ANSWER_TIME_LIMIT_MS);
    fireEvent.click(await screen.findByRole("button", { name: "Reintentar" }));
    await waitFor(ANSWER_TIME_LIMIT_MS);
    expect(await screen.findByRole("button", { name: "Reintentar" })).toBeEnabled();
    expect(reads).toHaveLength(2);
  });
});

describe("a list read page by page that the server leaves unanswered", () => {
  function PagedList({ read }: { read: () => Promise<string[]> }) {
    const rows = useInfiniteQuery({
      queryKey: ["paged"],
      queryFn: read,
      initialPageParam: 0,
      getNextPageParam: () => undefined,
    });
    return (
      <QueryState read={rows} loading={<p>Cargando filas...</p>} failure={FAILURE}>
        <ul>
          {rows.data?.pages.flat().map((row) => (
            <li key={row}>{row}</li>
          ))}
        </ul>
      </QueryState>
    );
  }

  it("shows its pages when they come late, as the list", async () => {
    const reads: HeldAnswer[] = [];
    const read = () =>
      new Promise<string[]>((resolve, reject) => reads.push({ answer: resolve, refuse: reject }));
    render(
      <QueryClientProvider client={createQueryClient()}>
        <PagedList read={read} />
      </QueryClientProvider>,
    );
    await waitFor(ANSWER_TIME_LIMIT_MS);
    expect(await screen.findByRole("alert")).toHaveTextContent(FAILURE);

    await act(async () => reads[0]?.answer(["tarde"]));
    expect(await screen.findByText("tarde")).toBeVisible();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
    expect(reads).toHaveLength(1);
  });
});

describe("a refused read", () => {
  it("is tried three times more before it is told as failed", async () => {
    const { reads } = renderList();
    for (let tries = 1; tries <= 4; tries++) {
      await vi.waitFor(() => expect(reads).toHaveLength(tries));
      expect(screen.queryByRole("alert")).not.toBeInTheDocument();
      await act(async () => reads[tries - 1]?.refuse(new Error("boom")));
      await waitFor(10_000);
    }
    expect(await screen.findByRole("alert")).toHaveTextContent(FAILURE);
    expect(reads).toHaveLength(4);
  });
});
