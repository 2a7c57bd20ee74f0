// A searchable multi-select over named entries: the typed text keeps entries whose name
// contains it, whatever the case; the selection is a list of ids in the order chosen, and the
// typed text is cleared after each pick.
import { useState } from "react";
import {
  Combobox,
  ComboboxContent,
  ComboboxEmpty,
  ComboboxInput,
  ComboboxItem,
  ComboboxList,
} from "./combobox";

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
  inDialog = false,
}: {
  items: readonly T[];
  selectedIds: readonly number[];
  onChange: (ids: number[]) => void;
  placeholder: string;
  emptyText: string;
  listClassName?: string;
  // With thousands of entries the list shows only the first matches; typing narrows them.
  limit?: number;
  // Inside a dialog that keeps itself open with `keepOpenForMultiPick`.
  inDialog?: boolean;
}) {
  const [query, setQuery] = useState("");
  const selected = selectedIds.flatMap((id) => items.filter((item) => item.id === id));
  return (
    <Combobox<T, true>
      multiple
      items={items}
      value={selected}
      inputValue={query}
      onInputValueChange={setQuery}
      onValueChange={(next) => {
        onChange(next.map((item) => item.id));
        setQuery("");
      }}
      itemToStringLabel={(item) => item.name}
      isItemEqualToValue={(item, value) => item.id === value.id}
      filter={(item, text) => item.name.toLowerCase().includes(text.toLowerCase())}
      limit={limit}
    >
      <ComboboxInput placeholder={placeholder} className="w-full" />
      {/* The popup lives outside the dialog, which turns pointer events off around itself. */}
      <ComboboxContent
        {...(inDialog && { "data-multi-pick-popup": "", style: { pointerEvents: "auto" } })}
      >
        <ComboboxEmpty>{emptyText}</ComboboxEmpty>
        <ComboboxList className={listClassName}>
          {(item: T) => (
            <ComboboxItem key={item.id} value={item}>
              {item.name}
            </ComboboxItem>
          )}
        </ComboboxList>
      </ComboboxContent>
    </Combobox>
  );
}

// For a dialog's outside-pointer handlers: a click inside a picker's popup (rendered outside
// the dialog) must not close the dialog.
export function keepOpenForMultiPick(event: {
  target: EventTarget | null;
  preventDefault(): void;
}) {
  if (event.target instanceof Element && event.target.closest("[data-multi-pick-popup]")) {
    event.preventDefault();
  }
}
