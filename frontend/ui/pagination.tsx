import { ChevronLeftIcon, ChevronRightIcon } from "lucide-react";
import type { ComponentProps, ReactNode } from "react";
import { Button, type ButtonProps } from "./button";
import { mergeClassNames } from "./merge-class-names";

export function Pagination({ className, ...props }: ComponentProps<"nav">) {
  return (
    <nav
      role="navigation"
      aria-label="pagination"
      data-slot="pagination"
      className={mergeClassNames("mx-auto flex w-full justify-center", className)}
      {...props}
    />
  );
}

export function PaginationContent({ className, ...props }: ComponentProps<"ul">) {
  return (
    <ul
      data-slot="pagination-content"
      className={mergeClassNames("flex flex-row items-center gap-0.5", className)}
      {...props}
    />
  );
}

export function PaginationItem(props: ComponentProps<"li">) {
  return <li data-slot="pagination-item" {...props} />;
}

export type PaginationLinkProps = Omit<ButtonProps, "variant"> & { isActive?: boolean };

export function PaginationLink({ isActive, size = "icon", ...props }: PaginationLinkProps) {
  return (
    <Button
      aria-current={isActive ? "page" : undefined}
      data-active={isActive}
      variant={isActive ? "outline" : "ghost"}
      size={size}
      {...props}
    />
  );
}

export function PaginationPrevious({
  className,
  text = "Anterior",
  ...props
}: PaginationLinkProps & { text?: ReactNode }) {
  return (
    <PaginationLink
      aria-label="Go to previous page"
      size="default"
      className={mergeClassNames("pl-2.5", className)}
      {...props}
    >
      <ChevronLeftIcon />
      <span className="hidden sm:block">{text}</span>
    </PaginationLink>
  );
}

export function PaginationNext({
  className,
  text = "Siguiente",
  ...props
}: PaginationLinkProps & { text?: ReactNode }) {
  return (
    <PaginationLink
      aria-label="Go to next page"
      size="default"
      className={mergeClassNames("pr-2.5", className)}
      {...props}
    >
      <span className="hidden sm:block">{text}</span>
      <ChevronRightIcon />
    </PaginationLink>
  );
}
