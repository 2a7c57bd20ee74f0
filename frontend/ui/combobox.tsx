import { Combobox as ComboboxPrimitive } from "@base-ui/react/combobox";
import { CheckIcon, ChevronDownIcon, XIcon } from "lucide-react";
import { useRef, type ComponentProps, type RefObject } from "react";
import { InputGroup, InputGroupAddon, InputGroupButton, InputGroupInput } from "./input-group";
import { mergeClassNames } from "./merge-class-names";

// The accessible combobox root: single or multiple selection, items and filtering as the
// primitive offers them.
export const Combobox = ComboboxPrimitive.Root;

export function ComboboxInput({
  className,
  showTrigger = true,
  showClear = false,
  disabled,
  ...props
}: ComponentProps<typeof ComboboxPrimitive.Input> & {
  showTrigger?: boolean;
  showClear?: boolean;
}) {
  return (
    <InputGroup className={mergeClassNames("w-auto", className)}>
      <ComboboxPrimitive.Input render={<InputGroupInput disabled={disabled} />} {...props} />
      <InputGroupAddon align="inline-end">
        {showTrigger && !showClear && (
          <ComboboxPrimitive.Trigger
            disabled={disabled}
            render={<InputGroupButton size="icon-xs" data-slot="input-group-button" />}
          >
            <ChevronDownIcon className="size-4 text-muted-foreground" />
          </ComboboxPrimitive.Trigger>
        )}
        {showClear && <ComboboxClear disabled={disabled} />}
      </InputGroupAddon>
    </InputGroup>
  );
}

export function ComboboxClear({
  className,
  ...props
}: ComponentProps<typeof ComboboxPrimitive.Clear>) {
  return (
    <ComboboxPrimitive.Clear
      data-slot="combobox-clear"
      aria-label="Clear"
      className={mergeClassNames(
        "flex size-6 items-center justify-center rounded-md hover:bg-accent",
        className,
      )}
      {...props}
    >
      <XIcon className="size-4" />
    </ComboboxPrimitive.Clear>
  );
}

// A reference to anchor the popup on another element than the input.
export function useComboboxAnchor<T extends HTMLElement = HTMLDivElement>(): RefObject<T | null> {
  return useRef<T>(null);
}

export function ComboboxContent({
  className,
  anchor,
  side = "bottom",
  sideOffset = 6,
  align = "start",
  ...props
}: ComponentProps<typeof ComboboxPrimitive.Popup> &
  Pick<
    ComponentProps<typeof ComboboxPrimitive.Positioner>,
    "anchor" | "side" | "sideOffset" | "align"
  >) {
  return (
    <ComboboxPrimitive.Portal>
      <ComboboxPrimitive.Positioner
        anchor={anchor}
        side={side}
        sideOffset={sideOffset}
        align={align}
        className="isolate z-[120]"
      >
        <ComboboxPrimitive.Popup
          data-slot="combobox-content"
          className={mergeClassNames(
            "max-h-(--available-height) min-w-[calc(var(--anchor-width)+1.75rem)] overflow-hidden rounded-md border bg-popover text-popover-foreground shadow-md",
            className,
          )}
          {...props}
        />
      </ComboboxPrimitive.Positioner>
    </ComboboxPrimitive.Portal>
  );
}

export function ComboboxList({
  className,
  ...props
}: ComponentProps<typeof ComboboxPrimitive.List>) {
  return (
    <ComboboxPrimitive.List
      data-slot="combobox-list"
      className={mergeClassNames(
        "max-h-[min(calc(18rem-2.25rem),calc(var(--available-height)-2.25rem))] scroll-py-1 overflow-y-auto p-1",
        className,
      )}
      {...props}
    />
  );
}

export function ComboboxItem({
  className,
  children,
  ...props
}: ComponentProps<typeof ComboboxPrimitive.Item>) {
  return (
    <ComboboxPrimitive.Item
      data-slot="combobox-item"
      className={mergeClassNames(
        "relative flex w-full cursor-default items-center gap-2 rounded-sm py-1.5 pr-8 pl-2 text-sm outline-hidden select-none data-[disabled]:pointer-events-none data-[disabled]:opacity-50 data-[highlighted]:bg-accent data-[highlighted]:text-accent-foreground",
        className,
      )}
      {...props}
    >
      {children}
      <ComboboxPrimitive.ItemIndicator className="absolute right-2 flex size-4 items-center justify-center">
        <CheckIcon className="size-4" />
      </ComboboxPrimitive.ItemIndicator>
    </ComboboxPrimitive.Item>
  );
}

// Shown only while the list is empty.
export function ComboboxEmpty({
  className,
  ...props
}: ComponentProps<typeof ComboboxPrimitive.Empty>) {
  return (
    <ComboboxPrimitive.Empty
      data-slot="combobox-empty"
      className={mergeClassNames(
        "w-full py-2 text-center text-sm text-muted-foreground empty:hidden",
        className,
      )}
      {...props}
    />
  );
}
