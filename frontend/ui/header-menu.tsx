import type { ReactNode } from "react";
import { Button } from "./button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "./dropdown-menu";
import { mergeClassNames } from "./merge-class-names";

// A table column header opening a menu of choices: a filter or a sort order. The choice in
// force is marked in the menu; `active` marks the header itself while its column filters or
// sorts the table.
export function HeaderMenu<T extends string>({
  label,
  icon,
  options,
  selected,
  onSelect,
  active = false,
  disabled = false,
  className,
}: {
  label: ReactNode;
  icon?: ReactNode;
  options: readonly (readonly [T, string])[];
  selected?: T;
  onSelect: (value: T) => void;
  active?: boolean;
  disabled?: boolean;
  className?: string;
}) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild disabled={disabled}>
        <Button
          variant="ghost"
          size="sm"
          // A column narrower than its label wraps it rather than spilling into the next one.
          className={mergeClassNames(
            "h-auto min-h-8 text-left whitespace-normal",
            className,
            active && "bg-accent text-foreground",
          )}
        >
          {label}
          {icon}
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="start">
        {options.map(([value, text]) => (
          <DropdownMenuItem
            key={value}
            className={mergeClassNames(value === selected && "bg-accent font-medium")}
            onSelect={() => onSelect(value)}
          >
            {text}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
