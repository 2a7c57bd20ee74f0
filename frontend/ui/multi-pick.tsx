// A searchable multi-select over named entries: the typed text keeps entries whose name
// contains it, whatever the case; the selection is a list of ids in the order chosen, and the
// typed text is cleared after each pick. Picking a chosen entry again takes it out. Entries
// read page by page come with `onQueryChange` (the typed text, for the backend to search) and
// `onMore` (the next page, asked for when the list is scrolled or walked to its end).
import { CheckIcon, ChevronDownIcon } from "lucide-react";
import { Popover as PopoverPrimitive } from "radix-ui";
import { useId, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { InputGroup, InputGroupAddon, InputGroupInput } from "./input-group";
import { mergeClassNames } from "./merge-class-names";

// How close to the end of the list a scroll asks for more entries.
const NEAR_END_PX = 48;

interface Named {
  id: number;
  name: string;
}

export function MultiPick<T extends Named>({
  items,
  selectedIds,
  onChange,
  placeholder,
  emptyText,
  listClassName,
  limit,
  onQueryChange,
  onMore,
  status,
}: {
  items: readonly T[];
  selectedIds: readonly number[];
  onChange: (ids: number[]) => void;
  placeholder: string;
  emptyText: string;
  listClassName?: string;
  // With thousands of entries the list shows only the first matches; typing narrows them.
  limit?: number;
  onQueryChange?: (query: string) => void;
  // Present while more entries can be read.
  onMore?: () => void;
  // Shown at the end of the list in place of the empty text (a read under way or failed).
  status?: ReactNode;
}) {
  const [query, setQueryText] = useState("");
  const [open, setOpen] = useState(false);
  // Index into the shown entries of the one the arrow keys point at; -1 for none.
  const [highlighted, setHighlighted] = useState(-1);
  const anchorRef = useRef<HTMLDivElement>(null);
  const listId = useId();

  const typed = query.toLowerCase();
  const matches = items.filter((item) => item.name.toLowerCase().includes(typed));
  const shown = limit === undefined ? matches : matches.slice(0, limit);
  // Ids no longer among the entries drop out at the next change.
  const chosen = selectedIds.filter((id) => items.some((item) => item.id === id));
  const optionId = (index: number) => `${listId}-${index}`;
  const setQuery = (text: string) => {
    setQueryText(text);
    onQueryChange?.(text);
  };

  const openList = (next: boolean) => {
    setOpen(next);
    setHighlighted(-1);
  };
  const toggle = (item: T) => {
    onChange(
      chosen.includes(item.id) ? chosen.filter((id) => id !== item.id) : [...chosen, item.id],
    );
    setQuery("");
    setHighlighted(-1);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (!open) {
        openList(true);
        return;
      }
      if (shown.length === 0) return;
      const step = event.key === "ArrowDown" ? 1 : -1;
      const start = highlighted === -1 && step === -1 ? 0 : highlighted;
      const next = (start + step + shown.length) % shown.length;
      setHighlighted(next);
      document.getElementById(optionId(next))?.scrollIntoView?.({ block: "nearest" });
      if (next === shown.length - 1) onMore?.();
    } else if (event.key === "Enter" && open && shown[highlighted]) {
      // The pick must not submit the form around the picker.
      event.preventDefault();
      toggle(shown[highlighted]);
    }
  };
  const fromAnchor = (target: EventTarget | null) =>
    target instanceof Node && Boolean(anchorRef.current?.contains(target));

  return (
    <PopoverPrimitive.Root open={open} onOpenChange={openList}>
      <PopoverPrimitive.Anchor asChild>
        <InputGroup ref={anchorRef} className="w-full">
          <InputGroupInput
            role="combobox"
            aria-expanded={open}
            aria-controls={open ? listId : undefined}
            aria-autocomplete="list"
            aria-activedescendant={open && highlighted >= 0 ? optionId(highlighted) : undefined}
            autoComplete="off"
            placeholder={placeholder}
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setOpen(true);
              setHighlighted(-1);
            }}
            onClick={() => setOpen(true)}
            onKeyDown={onKeyDown}
          />
          <InputGroupAddon align="inline-end" onClick={() => openList(!open)}>
            <ChevronDownIcon className="size-4 text-muted-foreground" />
          </InputGroupAddon>
        </InputGroup>
      </PopoverPrimitive.Anchor>
      <PopoverPrimitive.Portal>
        <PopoverPrimitive.Content
          data-slot="multi-pick-content"
          side="bottom"
          align="start"
          sideOffset={6}
          // The typing stays in the input while the list is open.
          onOpenAutoFocus={(event) => event.preventDefault()}
          onCloseAutoFocus={(event) => event.preventDefault()}
          onMouseDown={(event) => event.preventDefault()}
          onInteractOutside={(event) => {
            if (fromAnchor(event.target)) event.preventDefault();
          }}
          // As wide as the field it opens under, so it stays within the field's dialog; a long
          // name wraps to two lines and is cut there, with the whole name as its hint.
          className="isolate z-[120] max-h-(--radix-popover-content-available-height) w-(--radix-popover-trigger-width) overflow-hidden rounded-md border bg-popover text-popover-foreground shadow-md"
        >
          {shown.length === 0 && !status && (
            <div className="w-full py-2 text-center text-sm text-muted-foreground">{emptyText}</div>
          )}
          <div
            id={listId}
            role="listbox"
            aria-multiselectable="true"
            className={mergeClassNames(
              "max-h-[min(calc(18rem-2.25rem),calc(var(--radix-popover-content-available-height)-2.25rem))] scroll-py-1 overflow-y-auto p-1 empty:hidden",
              listClassName,
            )}
            onScroll={(event) => {
              const list = event.currentTarget;
              if (list.scrollTop + list.clientHeight >= list.scrollHeight - NEAR_END_PX) onMore?.();
            }}
          >
            {shown.map((item, index) => {
              const isChosen = chosen.includes(item.id);
              return (
                <div
                  key={item.id}
                  id={optionId(index)}
                  role="option"
                  aria-selected={isChosen}
                  data-highlighted={index === highlighted ? "" : undefined}
                  className="relative flex w-full cursor-default items-center gap-2 rounded-sm py-1.5 pr-8 pl-2 text-sm outline-hidden select-none data-[highlighted]:bg-accent data-[highlighted]:text-accent-foreground"
                  onMouseMove={() => setHighlighted(index)}
                  onClick={() => toggle(item)}
                >
                  <span className="line-clamp-2 min-w-0 break-words" title={item.name}>
                    {item.name}
                  </span>
                  {isChosen && (
                    <span className="absolute right-2 flex size-4 items-center justify-center">
                      <CheckIcon className="size-4" />
                    </span>
                  )}
                </div>
              );
            })}
          </div>
          {status}
        </PopoverPrimitive.Content>
      </PopoverPrimitive.Portal>
    </PopoverPrimitive.Root>
  );
}
