import {
  infiniteQueryOptions,
  keepPreviousData,
  queryOptions,
  type QueryKey,
} from "@tanstack/react-query";
import type { BackendClient } from "./client";
import { isPresentId, type MaybeId } from "./ids";
import type { CountedPage } from "./rows";

// The query options of a backend call that needs one id: the call waits until the id is
// present, and while it is absent the key holds 0.
export function idQuery<Key extends QueryKey, Data>(
  keyOf: (id: number) => Key,
  read: (client: BackendClient, id: number) => Promise<Data>,
) {
  return (client: BackendClient, id: MaybeId) =>
    queryOptions({
      queryKey: keyOf(id ?? 0),
      queryFn: () => read(client, Number(id)),
      enabled: isPresentId(id),
    });
}

// Rows per answer of a picker's read, well under what a backend caps an answer at.
export const PICKER_PAGE_SIZE = 50;

// The page after the ones read, while the rows the backend sent over all pages are fewer than
// the count it gives: a list ends by the count, not by a short page, so a backend that caps the
// rows of one answer never cuts it short. The rows sent are counted, not the rows read, so a
// row left out is not asked for again; and a page that brings no rows ends the list too, so a
// count that no page can reach never keeps the list asking.
export function nextPageByCount<Row>(
  lastPage: CountedPage<Row>,
  allPages: readonly CountedPage<Row>[],
): number | undefined {
  if (lastPage.sent === 0) return undefined;
  const sent = allPages.reduce((sum, page) => sum + page.sent, 0);
  return sent < lastPage.count ? allPages.length + 1 : undefined;
}

// A list read page by page from page 1 (the pickers' reading: they ask for more as the list
// is scrolled and search through the backend). While a new search's answer is on its way the
// entries of the last answer stay (a picker narrows them to the typed text itself), so the entry
// under the operator's pointer does not vanish the moment the search is sent.
export function pagedQuery<Key extends QueryKey, Row>(
  queryKey: Key,
  readPage: (page: number) => Promise<CountedPage<Row>>,
  enabled: boolean,
) {
  return infiniteQueryOptions({
    queryKey,
    queryFn: ({ pageParam }) => readPage(pageParam),
    initialPageParam: 1,
    getNextPageParam: nextPageByCount,
    enabled,
    placeholderData: keepPreviousData,
  });
}
