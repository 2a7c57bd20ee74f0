import type { ComponentProps } from "react";
import { mergeClassNames } from "./merge-class-names";

export function Table({ className, ...props }: ComponentProps<"table">) {
  return (
    <div className="relative w-full overflow-x-auto">
      <table className={mergeClassNames("w-full caption-bottom text-sm", className)} {...props} />
    </div>
  );
}
Table.displayName = "Table";

export function TableHeader({ className, ...props }: ComponentProps<"thead">) {
  return <thead className={mergeClassNames("[&_tr]:border-b", className)} {...props} />;
}
TableHeader.displayName = "TableHeader";

export function TableBody({ className, ...props }: ComponentProps<"tbody">) {
  return <tbody className={mergeClassNames("[&_tr:last-child]:border-0", className)} {...props} />;
}
TableBody.displayName = "TableBody";

export function TableRow({ className, ...props }: ComponentProps<"tr">) {
  return (
    <tr
      className={mergeClassNames(
        "border-b transition-colors hover:bg-muted/50 data-[state=selected]:bg-muted",
        className,
      )}
      {...props}
    />
  );
}
TableRow.displayName = "TableRow";

export function TableHead({ className, ...props }: ComponentProps<"th">) {
  return (
    <th
      className={mergeClassNames(
        "h-10 px-2 text-left align-middle font-medium whitespace-nowrap text-muted-foreground [&:has([role=checkbox])]:pr-0",
        className,
      )}
      {...props}
    />
  );
}
TableHead.displayName = "TableHead";

export function TableCell({ className, ...props }: ComponentProps<"td">) {
  return (
    <td
      className={mergeClassNames(
        "p-2 align-middle whitespace-nowrap [&:has([role=checkbox])]:pr-0",
        className,
      )}
      {...props}
    />
  );
}
TableCell.displayName = "TableCell";

// The head and cells of a column left out below 1024 px: a window of 800 px leaves a table
// beside the sidebar too little room for every column of the longer tables.
export const WIDE_WINDOW_COLUMN = "hidden lg:table-cell";

// A name of any length in a cell: it wraps, long words too, to two lines at most and is cut
// there with an ellipsis, with the whole name as its hint. Only a table with a fixed layout
// (`table-fixed`, a width on the head of each other column) holds it to its column: in an
// automatic one, the name's width still widens the column and pushes the others out.
export function TableName({ name, className }: { name: string; className?: string }) {
  return (
    <span
      className={mergeClassNames("line-clamp-2 break-words whitespace-normal", className)}
      title={name}
    >
      {name}
    </span>
  );
}
TableName.displayName = "TableName";
