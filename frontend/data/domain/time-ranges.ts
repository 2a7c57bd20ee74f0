export interface TimeRange {
  start: Date;
  end: Date;
}

// One bound of the backend's timestamp range text ("2024-05-01 10:00:00+00") as ISO text in
// UTC. Only an hour-only offset is removed; one with minutes (+05:30) stays and then fails to
// read as a date.
function normalizeBound(bound: string): string {
  const text = bound
    .replaceAll('"', "")
    .trim()
    .replace(" ", "T")
    .replace(/[+-]\d+$/, "");
  return text.endsWith("Z") ? text : `${text}Z`;
}

// The backend's tstzrange text ('["2024-05-01 10:00:00+00","2024-05-01 12:00:00+00")') as
// its two dates, or null when it is empty or cannot be read.
export function parseTstzRange(range: string | null | undefined): TimeRange | null {
  if (!range) return null;
  const inner = range.slice(1, -1);
  const parts = inner.split(",");
  if (parts.length !== 2) {
    console.error("Invalid tstzrange format:", range, inner);
    return null;
  }
  const [first, second] = parts as [string, string];
  const start = new Date(normalizeBound(first));
  const end = new Date(normalizeBound(second));
  if (Number.isNaN(start.getTime()) || Number.isNaN(end.getTime())) {
    console.error("Invalid dates in tstzrange:", range, first.replaceAll('"', ""));
    return null;
  }
  return { start, end };
}
