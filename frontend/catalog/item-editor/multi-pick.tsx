// A searchable multi-select over named entries: the typed text keeps entries whose name
// contains it, whatever the case; the selection is a list of ids in the order chosen.
import { useState } from "react";
import {
  Combobox,
  ComboboxContent,
  ComboboxEmpty,
  ComboboxInput,
  ComboboxItem,
  ComboboxList,
} from "@/ui/combobox";

interface Named {
  id: number;
  name: string;
}

export function MultiPick({
  items,
  selectedIds,
  onChange,
  placeholder,
  emptyText,
  listClassName,
}: {
  items: readonly Named[];
  selectedIds: readonly number[];
  onChange: (ids: number[]) => void;
  placeholder: string;
  emptyText: string;
  listClassName?: string;
}) {
  const [query, setQuery] = useState("");
  const selected = selectedIds.flatMap((id) => items.filter((item) => item.id === id));
  return (
    <Combobox<Named, true>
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
    >
      <ComboboxInput placeholder={placeholder} className="w-full" />
      <ComboboxContent>
        <ComboboxEmpty>{emptyText}</ComboboxEmpty>
        <ComboboxList className={listClassName}>
          {(item: Named) => (
            <ComboboxItem key={item.id} value={item}>
              {item.name}
            </ComboboxItem>
          )}
        </ComboboxList>
      </ComboboxContent>
    </Combobox>
  );
}
