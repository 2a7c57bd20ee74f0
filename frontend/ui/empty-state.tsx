import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { mergeClassNames } from "./merge-class-names";

export interface EmptyStateProps {
  icon?: LucideIcon;
  title: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
  variant?: "card" | "minimal";
  className?: string;
}

export function EmptyState({
  icon: Icon,
  title,
  description,
  action,
  variant = "card",
  className,
}: EmptyStateProps) {
  const card = variant === "card";
  return (
    <div
      className={mergeClassNames(
        "flex flex-col items-center justify-center gap-3 text-center",
        card ? "min-h-[300px] rounded-xl border border-dashed p-12" : "min-h-[150px] p-8",
        className,
      )}
    >
      {Icon &&
        (card ? (
          <div className="flex size-12 items-center justify-center rounded-full bg-primary/10 text-primary">
            <Icon className="size-6" />
          </div>
        ) : (
          <Icon className="size-8 text-muted-foreground" />
        ))}
      {card ? (
        <h3 className="text-lg font-semibold">{title}</h3>
      ) : (
        <p className="text-sm font-medium">{title}</p>
      )}
      {description && (
        <p
          className={mergeClassNames(
            "max-w-sm text-muted-foreground",
            card ? "text-sm" : "text-xs",
          )}
        >
          {description}
        </p>
      )}
      {action}
    </div>
  );
}
